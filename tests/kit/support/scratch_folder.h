// A folder of the test's own under the test temporary folder, made anew for
// each test and removed after it, with the few file chores tests do in it.
// Its name holds the test's and a random part: CTest runs the cases of one
// suite at once in processes of their own, and other builds' suites may
// share the temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace vorlanth::testing {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name)
      : path_(std::filesystem::path(::testing::TempDir()) / UniqueName(name)) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string PathOf(const std::string& name) const { return (path_ / name).string(); }
  // Writes `bytes` as they are to the file `name`; returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
    return PathOf(name);
  }
  static std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }
  // The names of what the folder holds, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  static std::string UniqueName(const std::string& name) {
    std::string unique = name;
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
      unique.append("-").append(test->name());
    }
    std::random_device random;
    std::ostringstream suffix;
    suffix << std::hex << random() << random();
    unique.append("-").append(suffix.str());
    std::replace(unique.begin(), unique.end(), '/', '_');
    return unique;
  }

  std::filesystem::path path_;
};

}  // namespace vorlanth::testing

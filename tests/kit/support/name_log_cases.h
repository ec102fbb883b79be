// Module names and the three hidden-log lines a search writes for the row
// that holds them: the 55 shown name bytes (68..122) in hex, the name text,
// and "$" with the last hex pair. Consecutive cases differ in few bytes, so
// walking them in order, one search each, also tests that the lines follow
// every change of the shown bytes.
#pragma once

#include <string>
#include <vector>

#include "support/frame_builders.h"

namespace vorlanth::testing {

struct NameLogCase {
  const char* name;
  Bytes name_bytes;  // written from byte 68 on
  std::string hex;
  std::string text;
  std::string last_pair;
};

inline Bytes Repeated(const Bytes& piece, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), piece.begin(), piece.end());
  return out;
}

inline std::vector<NameLogCase> NameLogCases() {
  const Bytes full = Ascii("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz012");
  const Bytes full_changed_at_122 =
      Ascii("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz013");
  const Bytes shi_zhong = {0xCA, 0xB1, 0xD6, 0xD3};  // 时钟
  return {
      {"full 55-byte name: byte 122 is shown, bytes behind it are not",
       Concat({full, Ascii("XYZ")}),
       "4142434445464748494A4B4C4D4E4F505152535455565758595A"
       "6162636465666768696A6B6C6D6E6F707172737475767778797A303132",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz012", "$32"},
      {"the same name with only byte 122 changed", Concat({full_changed_at_122, Ascii("XYZ")}),
       "4142434445464748494A4B4C4D4E4F505152535455565758595A"
       "6162636465666768696A6B6C6D6E6F707172737475767778797A303133",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz013", "$33"},
      {"GBK name",
       {0xB4, 0xF3, 0xCC, 0xFC, 0xCA, 0xB1, 0xD6, 0xD3, '1'},  // 大厅时钟1
       "B4F3CCFCCAB1D6D331" + std::string(92, '0'),
       "大厅时钟1",
       "$00"},
      {"one byte of a GBK character changed",
       {0xB4, 0xF3, 0xCC, 0xFC, 0xCA, 0xB1, 0xD6, 0xD4, '1'},  // 大厅时衷1
       "B4F3CCFCCAB1D6D431" + std::string(92, '0'),
       "大厅时衷1",
       "$00"},
      {"GBK name whose last shown byte starts a character cut off at byte 123",
       Concat({Repeated(shi_zhong, 13), {0xD6, 0xD3}, {0xD6, 0xD3}}),
       "CAB1D6D3CAB1D6D3CAB1D6D3CAB1D6D3CAB1D6D3CAB1D6D3CAB1D6D3CAB1D6D3"
       "CAB1D6D3CAB1D6D3CAB1D6D3CAB1D6D3CAB1D6D3D6D3D6",
       "时钟时钟时钟时钟时钟时钟时钟时钟时钟时钟时钟时钟时钟钟\xEF\xBF\xBD", "$D6"},
      {"name ended by a zero, bytes behind it shown in hex only",
       Concat({Ascii("AB"), Zeros(52), {0x7E}}), "4142" + std::string(104, '0') + "7E", "AB",
       "$7E"},
      {"empty name", {}, std::string(110, '0'), "", "$00"},
  };
}

}  // namespace vorlanth::testing

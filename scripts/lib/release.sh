# Sourced by the scripts that make the releases in dist/.
#
# use_commit_time exports SOURCE_DATE_EPOCH as the last commit's time
# (unless it is set already): every time inside a release is that one, so
# that two builds of one commit give the same bytes.
use_commit_time() {
  SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
  export SOURCE_DATE_EPOCH
}

# write_checksums DIR writes DIR/SHA256SUMS anew for every other file in
# DIR, as `sha256sum -c SHA256SUMS` checks them there.
write_checksums() {
  (cd "$1" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort |
    xargs -r sha256sum >SHA256SUMS)
}

# debian_build_flags prints, one a line, the CMake options that build with
# Debian's own build flags, hardening included, as the package is built.
debian_build_flags() {
  flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
  echo "-DCMAKE_CXX_FLAGS=$(flags CPPFLAGS) $(flags CXXFLAGS)"
  echo "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)"
}

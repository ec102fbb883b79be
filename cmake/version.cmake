# Which version a build is, and of which commit, read from git when the
# sources are a clone, or from cmake/source-archive.txt, which `git archive`
# fills in (.gitattributes, export-subst), when they are an archive of a
# tagged release:
#   VORLANTH_VERSION  on the commit of tag vX.Y: X.Y. Any other commit is a
#                     snapshot, X.Y~gitYYYYMMDD.N.<short hash> (the commit's
#                     date, UTC; N the commits in its history), which sorts
#                     before the release X.Y of project() it leads to; once
#                     tag vX.Y is made and project() still says X.Y, the
#                     snapshots after it are X.Y+gitYYYYMMDD.N.<short hash>,
#                     which sort after it. Snapshots sort by date, then by
#                     N. A tree with uncommitted changes gets "+dirty" after
#                     it.
#   VORLANTH_COMMIT   the full hash of the commit
#   VORLANTH_SNAPSHOT ON when the version is a snapshot's, not a tag's
#   VORLANTH_COMMIT_TIME  the commit's time (seconds since 1970), and
#   VORLANTH_COMMIT_DATE  its date, as a Debian changelog writes it
#   VORLANTH_DIRTY    ON when the tree has uncommitted changes
#   VORLANTH_VERSION_QUAD  Windows' four numbers, which the installer orders
#                     as Debian orders the versions: X.Y.Z.65535 for the
#                     release, X.Y.Z.N for a snapshot before it and
#                     X.Y.(Z+1).N for one after it (Z is 0 when project()
#                     has no third number)
#   VORLANTH_VERSION_LINE  what --version prints after a program's name
#                     (and VORLANTH_VERSION_LINE_REGEX, which matches it)
# and the interface library vorlanth_version, which gives a program
# VORLANTH_VERSION (that line) as a compile definition.
#
# A shallow clone cannot count its commits, and a tree that is neither a
# clone nor the archive of a tag cannot name its commit: both are refused.
#
# A tag and project() must agree: a release raises project()'s version
# (and the changelog's and the metainfo's) in the commit it tags.
include(${CMAKE_CURRENT_LIST_DIR}/version-numbers.cmake)

set(VORLANTH_VERSION_LINE "${VORLANTH_VERSION} (commit ${VORLANTH_COMMIT})")
message(STATUS "Vorlanth ${VORLANTH_VERSION_LINE}")
# The same, as a regular expression that matches only it (for the tests).
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" VORLANTH_VERSION_LINE_REGEX
       "${VORLANTH_VERSION_LINE}")

# For the release scripts, which name their files by it.
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/vorlanth-version.txt" CONTENT "${VORLANTH_VERSION}\n")

add_library(vorlanth_version INTERFACE)
target_compile_definitions(vorlanth_version INTERFACE VORLANTH_VERSION="${VORLANTH_VERSION_LINE}")

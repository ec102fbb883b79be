# Which version a build is, and of which commit, read from git when the
# sources are a clone:
#   VORLANTH_VERSION  on the commit of tag vX.Y: X.Y; on a later commit
#                     X.Y+gitYYYYMMDD.<short hash> (the commit's date, UTC),
#                     which Debian and Windows sort after X.Y and which
#                     names the commit; with no tag yet, project()'s
#                     version stands for X.Y. A tree with uncommitted
#                     changes gets "+dirty" after it. Outside git (an
#                     unpacked source archive): project()'s version.
#   VORLANTH_COMMIT   the full hash of the commit, or "unknown"
#   VORLANTH_DIRTY    ON when the tree has uncommitted changes
#   VORLANTH_VERSION_QUAD  X.Y.0.N, N the commits since the tag (since
#                     the first with no tag): Windows' four-number version,
#                     which grows with every commit
#   VORLANTH_VERSION_LINE  what --version prints after a program's name
#                     (and VORLANTH_VERSION_LINE_REGEX, which matches it)
# and the interface library vorlanth_version, which gives a program
# VORLANTH_VERSION (that line) as a compile definition.
#
# A tag and project() must agree: a release raises project()'s version
# (and the changelog's and the metainfo's) in the commit it tags.
find_program(VORLANTH_GIT git)
set(VORLANTH_COMMIT unknown)
set(VORLANTH_DIRTY OFF)
set(VORLANTH_VERSION ${PROJECT_VERSION})
set(commits_since_tag 0)

function(vorlanth_git output)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC LC_ALL=C "${VORLANTH_GIT}" ${ARGN}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE out RESULT_VARIABLE result
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(result EQUAL 0)
    set(${output} "${out}" PARENT_SCOPE)
  else()
    set(${output} "" PARENT_SCOPE)
  endif()
endfunction()

if(VORLANTH_GIT)
  vorlanth_git(commit rev-parse --verify -q HEAD)
endif()
if(VORLANTH_GIT AND commit)
  set(VORLANTH_COMMIT ${commit})
  vorlanth_git(tag describe --tags --abbrev=0 --match "v[0-9]*")
  if(tag)
    string(REGEX REPLACE "^v" "" tag_version "${tag}")
    if(NOT tag_version VERSION_EQUAL PROJECT_VERSION)
      message(FATAL_ERROR "The last tag is ${tag}, but project() says version ${PROJECT_VERSION}: "
                          "a release raises project()'s version in the commit it tags")
    endif()
    vorlanth_git(commits_since_tag rev-list --count "${tag}..HEAD")
  else()
    vorlanth_git(commits_since_tag rev-list --count HEAD)
  endif()
  if(NOT commits_since_tag EQUAL 0 OR NOT tag)
    vorlanth_git(date log -1 --format=%cd --date=format-local:%Y%m%d)
    vorlanth_git(short_commit rev-parse --short=7 HEAD)
    set(VORLANTH_VERSION "${PROJECT_VERSION}+git${date}.${short_commit}")
  endif()
  vorlanth_git(changes status --porcelain --untracked-files=normal)
  if(changes)
    set(VORLANTH_DIRTY ON)
    string(APPEND VORLANTH_VERSION "+dirty")
  endif()
  # A new commit or a checkout configures the build again.
  foreach(git_file HEAD index)
    vorlanth_git(git_path rev-parse --path-format=absolute --git-path ${git_file})
    if(git_path AND EXISTS "${git_path}")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_path}")
    endif()
  endforeach()
endif()

# Windows keeps each of the four numbers below 65536.
if(commits_since_tag GREATER 65535)
  set(commits_since_tag 65535)
endif()
set(version_parts ${PROJECT_VERSION_MAJOR})
foreach(part MINOR PATCH)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    list(APPEND version_parts 0)
  else()
    list(APPEND version_parts ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(APPEND version_parts ${commits_since_tag})
list(JOIN version_parts "." VORLANTH_VERSION_QUAD)

if(VORLANTH_COMMIT STREQUAL "unknown")
  set(VORLANTH_VERSION_LINE "${VORLANTH_VERSION}")
else()
  set(VORLANTH_VERSION_LINE "${VORLANTH_VERSION} (commit ${VORLANTH_COMMIT})")
endif()
message(STATUS "Vorlanth ${VORLANTH_VERSION_LINE}")
# The same, as a regular expression that matches only it (for the tests).
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" VORLANTH_VERSION_LINE_REGEX
       "${VORLANTH_VERSION_LINE}")

# For the release scripts, which name their files by it.
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/vorlanth-version.txt" CONTENT "${VORLANTH_VERSION}\n")

add_library(vorlanth_version INTERFACE)
target_compile_definitions(vorlanth_version INTERFACE VORLANTH_VERSION="${VORLANTH_VERSION_LINE}")

# The version of the sources in PROJECT_SOURCE_DIR, from project()'s
# version (PROJECT_VERSION and its parts) and git or the source archive:
# what cmake/version.cmake says of them. Safe in script mode
# (cmake/print-version.cmake).
find_program(VORLANTH_GIT git)
set(VORLANTH_DIRTY OFF)
set(VORLANTH_SNAPSHOT OFF)
set(VORLANTH_VERSION ${PROJECT_VERSION})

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

set(changelog_date_format "%a, %d %b %Y %H:%M:%S +0000")
if(VORLANTH_GIT)
  vorlanth_git(commit rev-parse --verify -q HEAD)
endif()
if(VORLANTH_GIT AND commit)
  vorlanth_git(shallow rev-parse --is-shallow-repository)
  if(shallow STREQUAL "true")
    message(FATAL_ERROR "This clone is shallow: its commits cannot be counted, and the version "
                        "is made from their number. Run `git fetch --unshallow` (or clone "
                        "without --depth) and configure again.")
  endif()
  set(VORLANTH_COMMIT ${commit})
  vorlanth_git(commit_count rev-list --count HEAD)
  vorlanth_git(VORLANTH_COMMIT_TIME log -1 --format=%ct)
  vorlanth_git(exact_tag describe --tags --exact-match --match "v[0-9]*")
  vorlanth_git(last_tag describe --tags --abbrev=0 --match "v[0-9]*")
  if(last_tag)
    string(REGEX REPLACE "^v" "" tag_version "${last_tag}")
    if(PROJECT_VERSION VERSION_LESS tag_version
       OR (exact_tag AND NOT tag_version VERSION_EQUAL PROJECT_VERSION))
      message(FATAL_ERROR "The last tag is ${last_tag}, but project() says version ${PROJECT_VERSION}: "
                          "a release raises project()'s version in the commit it tags")
    endif()
  endif()
  if(NOT exact_tag)
    set(VORLANTH_SNAPSHOT ON)
    # Once the release is tagged, the commits after it follow it until
    # project() names the next one.
    set(separator "~")
    if(last_tag AND tag_version VERSION_EQUAL PROJECT_VERSION)
      set(separator "+")
    endif()
    vorlanth_git(date log -1 --format=%cd --date=format-local:%Y%m%d)
    vorlanth_git(short_commit rev-parse --short=7 HEAD)
    set(VORLANTH_VERSION "${PROJECT_VERSION}${separator}git${date}.${commit_count}.${short_commit}")
  endif()
  vorlanth_git(changes status --porcelain --untracked-files=normal)
  if(changes)
    set(VORLANTH_DIRTY ON)
    string(APPEND VORLANTH_VERSION "+dirty")
  endif()
  # A new commit, a tag or a checkout configures the build again.
  foreach(git_file HEAD index packed-refs refs/tags)
    vorlanth_git(git_path rev-parse --path-format=absolute --git-path ${git_file})
    if(git_path AND EXISTS "${git_path}")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_path}")
    endif()
  endforeach()
else()
  # A source archive: what `git archive` wrote into it.
  file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/source-archive.txt" archive REGEX "^[a-z]+: ")
  foreach(line IN LISTS archive)
    if(line MATCHES "^([a-z]+): (.*)$")
      set(archive_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(how_to_build "A release is built from its source archive (made by `git archive` of its tag) "
                   "or from a git clone; a snapshot only from a clone.")
  if(NOT archive_commit MATCHES "^[0-9a-f]+$")
    message(FATAL_ERROR "These sources are neither a git clone nor a source archive made by "
                        "`git archive`: their version and commit are unknown. ${how_to_build}")
  endif()
  if(NOT archive_describe STREQUAL "v${PROJECT_VERSION}")
    message(FATAL_ERROR "This source archive is of commit ${archive_commit}, which is not the "
                        "release v${PROJECT_VERSION} (it is \"${archive_describe}\"). ${how_to_build}")
  endif()
  set(VORLANTH_COMMIT ${archive_commit})
  set(VORLANTH_COMMIT_TIME ${archive_time})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -d "@${VORLANTH_COMMIT_TIME}"
                        "+${changelog_date_format}"
  OUTPUT_VARIABLE VORLANTH_COMMIT_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# Windows keeps each of the four numbers below 65536; the release takes the
# last one.
set(version_parts ${PROJECT_VERSION_MAJOR})
foreach(part MINOR PATCH)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    list(APPEND version_parts 0)
  else()
    list(APPEND version_parts ${PROJECT_VERSION_${part}})
  endif()
endforeach()
if(NOT VORLANTH_SNAPSHOT)
  list(APPEND version_parts 65535)
else()
  if(commit_count GREATER 65534)
    message(FATAL_ERROR "${commit_count} commits: more than Windows' version numbers can count")
  endif()
  if(separator STREQUAL "+")
    list(POP_BACK version_parts patch)
    math(EXPR patch "${patch} + 1")
    list(APPEND version_parts ${patch})
  endif()
  list(APPEND version_parts ${commit_count})
endif()
list(JOIN version_parts "." VORLANTH_VERSION_QUAD)


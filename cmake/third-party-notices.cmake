# The notices of the code of others that the programs carry, written once
# in packaging/licenses/<name>.txt: a head of "Key: value" fields (a value
# goes on in lines that start with a space), an empty line, then the
# licence text as the licence words it.
#   Name, Source, Used   what it is, where it comes from, which programs hold it
#   Copyright, License   as in Debian's copyright format
#   Files                (only for what the Debian package holds) the files
#                        of it the Debian copyright file names
#   Append               a file whose text follows the licence's, such as
#                        the GPL's own text after its exception
#
#   vorlanth_third_party_notices(<output> TEXT|DEBIAN [HEAD <file>] <name>...)
#
# writes <output> at configure time: TEXT, a plain-text file of every named
# notice with its full texts, for the Windows releases; DEBIAN, a Debian
# copyright file: the paragraphs of HEAD (the programs' own), then those
# (Files, Copyright, License with the text) of the named notices that have
# Files.

set(VORLANTH_LICENSES_DIR "${CMAKE_CURRENT_LIST_DIR}/../packaging/licenses")

# Sets <prefix>_<key> for every field of the notice <name> and <prefix>_TEXT
# for its licence text (with the appended file's).
function(vorlanth_read_notice name prefix)
  set(file "${VORLANTH_LICENSES_DIR}/${name}.txt")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  file(READ "${file}" content)
  string(FIND "${content}" "\n\n" head_end)
  if(head_end EQUAL -1)
    message(FATAL_ERROR "${file}: no empty line after its fields")
  endif()
  string(SUBSTRING "${content}" 0 ${head_end} head)
  math(EXPR text_start "${head_end} + 2")
  string(SUBSTRING "${content}" ${text_start} -1 text)
  # The fields, a line each once their continued lines are joined.
  string(REPLACE "\n " "\r" head "${head}")
  string(REPLACE ";" "\\;" head "${head}")
  string(REPLACE "\n" ";" fields "${head}")
  foreach(field IN LISTS fields)
    if(NOT field MATCHES "^([A-Za-z]+): (.*)$")
      message(FATAL_ERROR "${file}: not a field: ${field}")
    endif()
    string(REPLACE "\r" "\n " value "${CMAKE_MATCH_2}")
    set(${prefix}_${CMAKE_MATCH_1} "${value}" PARENT_SCOPE)
    if(CMAKE_MATCH_1 STREQUAL "Append")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${value}")
      file(READ "${value}" appended)
      string(APPEND text "\n${appended}")
    endif()
  endforeach()
  set(${prefix}_TEXT "${text}" PARENT_SCOPE)
endfunction()

function(vorlanth_third_party_notices output format)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "HEAD" "")
  set(rule "========================================================================")
  set(body "")
  if(ARG_HEAD)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ARG_HEAD}")
    file(READ "${ARG_HEAD}" body)
  endif()
  set(index "")
  foreach(name IN LISTS ARG_UNPARSED_ARGUMENTS)
    foreach(key Name Source Used Files Copyright License Append TEXT)
      unset(notice_${key})
    endforeach()
    vorlanth_read_notice(${name} notice)
    if(format STREQUAL "TEXT")
      string(APPEND index "- ${notice_Name}: ${notice_Used}\n")
      string(REPLACE "\n " "\n           " copyright "${notice_Copyright}")
      string(APPEND body "\n${rule}\n${notice_Name}\n${rule}\n"
        "Used in:   ${notice_Used}\nFrom:      ${notice_Source}\n"
        "Copyright: ${copyright}\nLicence:   ${notice_License}\n\n${notice_TEXT}")
    elseif(format STREQUAL "DEBIAN")
      if(NOT DEFINED notice_Files)
        continue()
      endif()
      # A licence text in a field: every line indented, empty ones a dot.
      string(REGEX REPLACE "\n+$" "" text "${notice_TEXT}")
      string(REPLACE "\n" "\n " text " ${text}")
      string(REGEX REPLACE "\n \n" "\n .\n" text "${text}")
      string(REGEX REPLACE "\n \n" "\n .\n" text "${text}")
      string(APPEND body "\nFiles: ${notice_Files}\nCopyright: ${notice_Copyright}\n"
        "License: ${notice_License}\n${text}\n"
        "Comment: ${notice_Name}, from ${notice_Source}: ${notice_Used}.\n")
    else()
      message(FATAL_ERROR "vorlanth_third_party_notices: no format ${format}")
    endif()
  endforeach()
  if(format STREQUAL "TEXT")
    set(body "Vorlanth ${VORLANTH_VERSION}: the code of others in its programs

The programs hold code of the projects below, used under their licences,
which ask that these notices go with the programs:

${index}${body}")
  endif()
  file(WRITE "${output}.new" "${body}")
  file(COPY_FILE "${output}.new" "${output}" ONLY_IF_DIFFERENT)
  file(REMOVE "${output}.new")
endfunction()

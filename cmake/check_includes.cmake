cmake_minimum_required(VERSION 3.25)
# Run by tw_check_includes on the files of one target (a library, a program or
# a test program). A project folder is named by the first part of a quoted
# include, "<folder>/<file>.h", found in src/<folder>/ or tools/<folder>/.
#
# The check follows the project headers a file includes, and theirs, so that
# a target answers for every folder its files pull in, not only for the ones
# they name. It fails when
#  - a file, or a header it pulls in, reaches a folder the target may not use
#    (its own and the ones it declares);
#  - a declared folder is never reached. A folder reached only through
#    another folder's headers counts as used: the first rule makes the target
#    declare it, so this one must accept it, and together they say that the
#    declared folders are exactly the folders the target's code reaches;
#  - a file it reads includes a header private to a folder the file is not
#    in: only src/<folder>/ and tests/<folder>/ may name a private header of
#    <folder> (a public header of that folder may include it, so a target
#    may still reach it through one).
#
# Input (lists joined with "," or "|"):
#   TARGET      the target's name, for the messages
#   SOURCE_DIR  the project's folder, holding src/, tools/ and tests/
#   ALLOWED     the folders the target may use; DECLARED those it declares
#   FILES       the target's own files, read first
#   SEARCH      more folders for local includes (a test's include directories)
#   PRIVATE     the private headers, "<folder>/<file>.h"
#   STAMP       written when the check passes; STAMP.d lists every file read
string(REPLACE "," ";" allowed "${ALLOWED}")
string(REPLACE "," ";" declared "${DECLARED}")
string(REPLACE "|" ";" files "${FILES}")
set(roots "${SOURCE_DIR}/src" "${SOURCE_DIR}/tools")
string(REPLACE "|" ";" search_dirs "${SEARCH}")
string(REPLACE "|" ";" private_headers "${PRIVATE}")

# The file an include names, or "" when it is none of ours: first beside the
# including file, then in the search folders, then in the project's folders.
# `local` tells whether it was found beside the file or in a search folder.
function(resolve_include from text out_file out_local)
  get_filename_component(dir "${from}" DIRECTORY)
  foreach(base "${dir}" ${search_dirs})
    if(EXISTS "${base}/${text}" AND NOT IS_DIRECTORY "${base}/${text}")
      get_filename_component(found "${base}/${text}" ABSOLUTE)
      set(${out_file} "${found}" PARENT_SCOPE)
      set(${out_local} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out_local} FALSE PARENT_SCOPE)
  set(${out_file} "" PARENT_SCOPE)
  foreach(base ${roots})
    if(EXISTS "${base}/${text}")
      set(${out_file} "${base}/${text}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

function(short_name file out)
  file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

# The chain of includes by which `file` was reached from one of the target's files.
function(include_chain file out)
  short_name("${file}" chain)
  while(DEFINED "reached_by_${file}")
    set(file "${reached_by_${file}}")
    short_name("${file}" name)
    string(PREPEND chain "${name} -> ")
  endwhile()
  set(${out} "${chain}" PARENT_SCOPE)
endfunction()

# Whether `file` lies in src/<folder>/ or tests/<folder>/.
function(in_folder file folder out)
  short_name("${file}" name)
  set(${out} FALSE PARENT_SCOPE)
  if(name MATCHES "^(src|tests)/${folder}/")
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# Refuses `text`, included by `file`, when it is private to a folder the file
# is not in.
macro(check_private file text folder)
  if("${text}" IN_LIST private_headers)
    in_folder("${file}" "${folder}" inside)
    if(NOT inside)
      short_name("${file}" name)
      string(APPEND errors "\n  ${name}: includes ${text}, a header private to ${folder} "
                           "(only src/${folder}/ and tests/${folder}/ may include it)")
    endif()
  endif()
endmacro()

# Refuses a folder the target may not use: each of the target's own files
# that names it, and the first chain of headers that pulls it in.
macro(check_allowed file text folder)
  if("${folder}" IN_LIST allowed)
    # allowed
  elseif(DEFINED "own_${file}")
    if(NOT DEFINED "refused_${folder}_${file}")
      set("refused_${folder}_${file}" TRUE)
      short_name("${file}" name)
      string(APPEND errors "\n  ${name}: includes ${folder}/, which ${TARGET} may not use")
    endif()
  elseif(NOT DEFINED "refused_${folder}")
    set("refused_${folder}" TRUE)
    include_chain("${file}" chain)
    string(APPEND errors "\n  ${chain}: includes ${text}, which pulls ${folder}/ into ${TARGET}; "
                         "declare ${folder} or include less")
  endif()
endmacro()

# Puts a file on the walk once, remembering which file reached it first.
macro(reach found from local)
  if(NOT "${found}" STREQUAL "" AND NOT DEFINED "seen_${found}")
    set("seen_${found}" TRUE)
    set("reached_by_${found}" "${from}")
    if(${local} AND DEFINED "own_${from}")
      set("own_${found}" TRUE)  # a helper header of the target's own
    endif()
    list(APPEND queue "${found}")
  endif()
endmacro()

set(used "")
set(errors "")
set(read "")
set(queue "")
foreach(file ${files})
  get_filename_component(file "${file}" ABSOLUTE)
  list(APPEND queue "${file}")
  set("seen_${file}" TRUE)
  set("own_${file}" TRUE)
endforeach()

# One walk over everything the target's files reach; each file is read once.
while(queue)
  list(POP_FRONT queue file)
  list(APPEND read "${file}")
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(line ${lines})
    string(REGEX MATCH "\"([^\"]+)\"" _ "${line}")
    set(text "${CMAKE_MATCH_1}")
    resolve_include("${file}" "${text}" found local)
    if(NOT local AND text MATCHES "^([a-z_]+)/")
      set(folder "${CMAKE_MATCH_1}")
      list(APPEND used ${folder})
      check_private("${file}" "${text}" "${folder}")
      check_allowed("${file}" "${text}" "${folder}")
    endif()
    reach("${found}" "${file}" local)
  endforeach()
endwhile()

foreach(folder ${declared})
  if(NOT folder IN_LIST used)
    string(APPEND errors "\n  ${TARGET} links ${folder} but none of its files includes it, directly or through headers")
  endif()
endforeach()
string(REPLACE " " "\\ " read "${read}")
list(JOIN read " \\\n  " depends)
file(WRITE "${STAMP}.d" "${STAMP}: \\\n  ${depends}\n")
if(errors)
  message(FATAL_ERROR "Layering broken:${errors}")
endif()
file(WRITE "${STAMP}" "ok\n")

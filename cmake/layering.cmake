# Every folder of src/ is one static library, tw_<folder>, that links exactly
# the folders its sources include, directly or through the project headers
# they include. A source that reaches a folder its target does not declare,
# a declared folder that nothing reaches, or a private header included from
# outside its folder fails the build. The tools and the test programs are
# checked the same way (see check_includes.cmake).
#
#   tw_library(<folder> [DEPENDS <folder>...] [EXTERNAL <target>...])

set(TW_LAYERING_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake)

# Headers that only their own folder (src/<folder>/) and its tests
# (tests/<folder>/) may include; any other file naming one fails the check.
# The list is read when the build is generated, so registering a header
# anywhere covers every target, whatever the order.
#
#   tw_private_headers(<folder> <file.h>...)
add_custom_target(tw_layering_rules)
function(tw_private_headers folder)
  foreach(header ${ARGN})
    set_property(TARGET tw_layering_rules APPEND PROPERTY TW_PRIVATE_HEADERS ${folder}/${header})
  endforeach()
endfunction()

# Adds a build step to `target` that checks the includes of its sources, and
# of the project headers they pull in, against the folders it may use. SEARCH
# names the folders where its local includes are found besides their own.
function(tw_check_includes target own)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES;SEARCH" ${ARGN})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.includes_checked)
  string(REPLACE ";" "," allowed "${own};${ARG_DEPENDS}")
  string(REPLACE ";" "," declared "${ARG_DEPENDS}")
  string(REPLACE ";" "|" files "${ARG_SOURCES}")
  string(REPLACE ";" "|" search "${ARG_SEARCH}")
  set(private "$<JOIN:$<TARGET_PROPERTY:tw_layering_rules,TW_PRIVATE_HEADERS>,|>")
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DTARGET=${target}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}" "-DALLOWED=${allowed}"
            "-DDECLARED=${declared}" "-DFILES=${files}" "-DSEARCH=${search}" "-DPRIVATE=${private}"
            "-DSTAMP=${stamp}" -P ${TW_LAYERING_SCRIPT}
    DEPENDS ${ARG_SOURCES} ${TW_LAYERING_SCRIPT}
    DEPFILE ${stamp}.d
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()

# Checks every program that the test folder `dir` defines against the
# project libraries it links: the folders of its tw_<folder> links are the
# ones it declares and may use, its own folder's library included (a test
# of src/<folder> must link tw_<folder>). Call after the folder is read.
function(tw_check_test_programs dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    set(depends "")
    foreach(link ${links})
      if(link MATCHES "^tw_([a-z_]+)$")
        list(APPEND depends ${CMAKE_MATCH_1})
      endif()
    endforeach()
    get_target_property(sources ${target} SOURCES)
    set(files "")
    foreach(source ${sources})
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${dir})
      if(source MATCHES "\\.(cpp|h)$" AND EXISTS ${source})
        list(APPEND files ${source})
      endif()
    endforeach()
    get_target_property(search ${target} INCLUDE_DIRECTORIES)
    if(NOT search)
      set(search "")
    endif()
    list(FILTER search EXCLUDE REGEX "\\$<")
    tw_check_includes(${target} "" DEPENDS ${depends} SOURCES ${files} SEARCH ${search})
  endforeach()
endfunction()

function(tw_library folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXTERNAL" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  if(sources)
    add_library(tw_${folder} STATIC ${sources})
    target_include_directories(tw_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    set(scope PUBLIC)
  else()
    add_library(tw_${folder} INTERFACE)
    target_include_directories(tw_${folder} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    set(scope INTERFACE)
  endif()
  foreach(dep ${ARG_DEPENDS})
    target_link_libraries(tw_${folder} ${scope} tw_${dep})
  endforeach()
  if(ARG_EXTERNAL)
    target_link_libraries(tw_${folder} ${scope} ${ARG_EXTERNAL})
  endif()
  tw_check_includes(tw_${folder} ${folder} DEPENDS ${ARG_DEPENDS} SOURCES ${sources} ${headers})
endfunction()

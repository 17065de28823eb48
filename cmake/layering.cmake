# Every folder of src/ is one static library, tw_<folder>, that links exactly
# the folders its sources include. A source that includes a folder it does
# not declare, or a declared folder that nothing includes, fails the build.
#
#   tw_library(<folder> [DEPENDS <folder>...] [EXTERNAL <target>...])

set(TW_LAYERING_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake)

# Adds a build step to `target` that checks the includes of its sources
# against the folders it may use.
function(tw_check_includes target own)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.includes_checked)
  string(REPLACE ";" "," allowed "${own};${ARG_DEPENDS}")
  string(REPLACE ";" "," declared "${ARG_DEPENDS}")
  string(REPLACE ";" "|" files "${ARG_SOURCES}")
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DTARGET=${target}" "-DALLOWED=${allowed}" "-DDECLARED=${declared}"
            "-DFILES=${files}" "-DSTAMP=${stamp}" -P ${TW_LAYERING_SCRIPT}
    DEPENDS ${ARG_SOURCES} ${TW_LAYERING_SCRIPT}
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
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

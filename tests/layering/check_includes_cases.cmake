cmake_minimum_required(VERSION 3.25)
# Runs the include check (SCRIPT) on the small project in FIXTURE, one case a
# line: the files of a target, the folders it declares, the private headers,
# and either OK or a pattern its failure must print. WORK holds the stamps.

set(failures "")

# check_case(<name> <OK | pattern> TARGET t [OWN folder] [FILES ...] [DECLARED ...] [PRIVATE ...])
function(check_case name expect)
  cmake_parse_arguments(ARG "" "TARGET;OWN" "FILES;DECLARED;PRIVATE" ${ARGN})
  set(files "")
  foreach(file ${ARG_FILES})
    list(APPEND files "${FIXTURE}/${file}")
  endforeach()
  string(REPLACE ";" "," allowed "${ARG_OWN};${ARG_DECLARED}")
  string(REPLACE ";" "," declared "${ARG_DECLARED}")
  string(REPLACE ";" "|" files "${files}")
  string(REPLACE ";" "|" private "${ARG_PRIVATE}")
  string(MAKE_C_IDENTIFIER "${name}" id)
  set(stamp "${WORK}/${id}.checked")
  file(REMOVE "${stamp}" "${stamp}.d")
  execute_process(
    COMMAND ${CMAKE_COMMAND} "-DTARGET=${ARG_TARGET}" "-DSOURCE_DIR=${FIXTURE}" "-DALLOWED=${allowed}"
            "-DDECLARED=${declared}" "-DFILES=${files}" "-DSEARCH=" "-DPRIVATE=${private}" "-DSTAMP=${stamp}"
            -P "${SCRIPT}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \n]+" " " out "${out}")  # the message wraps long lines
  if(expect STREQUAL "OK")
    if(NOT result EQUAL 0 OR NOT EXISTS "${stamp}")
      set(failures "${failures}\n${name}: refused: ${out}" PARENT_SCOPE)
    endif()
  elseif(result EQUAL 0 OR EXISTS "${stamp}")
    set(failures "${failures}\n${name}: passed, expected a failure matching \"${expect}\"" PARENT_SCOPE)
  elseif(NOT out MATCHES "${expect}")
    set(failures "${failures}\n${name}: failed without \"${expect}\": ${out}" PARENT_SCOPE)
  endif()
endfunction()

check_case("declares what its headers pull in" OK
  TARGET top OWN top FILES src/top/top.cpp DECLARED low base)
check_case("a folder pulled in through a header" "src/top/top.cpp -> src/low/low.h: includes base/base.h, which pulls base/ into top"
  TARGET top OWN top FILES src/top/top.cpp DECLARED low)
check_case("a folder named directly" "src/top/top.cpp: includes low/, which top may not use"
  TARGET top OWN top FILES src/top/top.cpp DECLARED base)
check_case("a declared folder nothing reaches" "top links extra but none of its files includes it"
  TARGET top OWN top FILES src/top/top.cpp DECLARED low base extra)
check_case("a folder reached only through a header counts as used" OK
  TARGET top OWN top FILES src/top/through_open.cpp DECLARED low)
check_case("a private header named from another folder" "src/top/peek.cpp: includes low/secret.h, a header private to low"
  TARGET top OWN top FILES src/top/peek.cpp DECLARED low PRIVATE low/secret.h)
check_case("a private header named by a public header of its folder" OK
  TARGET top OWN top FILES src/top/through_open.cpp DECLARED low PRIVATE low/secret.h)
check_case("a private header in its own folder" OK
  TARGET low OWN low FILES src/low/low.cpp PRIVATE low/secret.h)
check_case("a private header in its folder's tests" OK
  TARGET low_test FILES tests/low/low_test.cpp DECLARED low base PRIVATE low/secret.h)
check_case("a helper header beside a test is read too" "tests/low/helper.h: includes base/, which low_test may not use"
  TARGET low_test FILES tests/low/low_test.cpp DECLARED low PRIVATE low/secret.h)

# The build reruns a check when any header it read changes.
file(READ "${WORK}/declares_what_its_headers_pull_in.checked.d" depfile)
foreach(header src/low/low.h src/base/base.h)
  if(NOT depfile MATCHES "${FIXTURE}/${header}")
    string(APPEND failures "\nthe depfile does not list ${header}: ${depfile}")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "Include check cases failed:${failures}")
endif()

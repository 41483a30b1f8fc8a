# The compiled-in values: which administrator codes a real installation may carry, values written
# into C++ literals unchanged, and a configuration for a real account that stops without a code.
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/ConfigRules.cmake)
set(failures "")

# code | refused?
set(codes
  "1234|yes" "0000|yes" "7777|yes" "aaaa|yes" "123456|yes" "9876|yes" "7890|yes" "0987|yes"
  "12|yes" "|yes" "1357|no" "8264|no" "11112|no" "abcd|no" "x7#Qp-2|no")
foreach(c ${codes})
  string(REPLACE "|" ";" c "${c}")
  list(GET c 0 code)
  list(GET c 1 refused)
  azrm_admin_code_problem("${code}" problem)
  if(refused STREQUAL "yes" AND NOT problem)
    list(APPEND failures "code '${code}' was accepted")
  elseif(refused STREQUAL "no" AND problem)
    list(APPEND failures "code '${code}' was refused: ${problem}")
  endif()
endforeach()

azrm_cxx_literal("pa\"ss\\word\nx" literal)
if(NOT literal STREQUAL "pa\\\"ss\\\\word\\nx")
  list(APPEND failures "literal written as '${literal}'")
endif()

# A build for a real account: refused before anything is built, with the variable named.
foreach(case "no code|is not set" "-DAZRM_ADMIN_CODE=1234|is refused" "-DAZRM_ADMIN_CODE=5555|is refused")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 arg)
  list(GET case 1 expected)
  if(arg STREQUAL "no code")
    set(arg "")
  endif()
  file(REMOVE_RECURSE ${WORK_DIR})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G ${GENERATOR}
            -DAZRM_STORAGE_ACCOUNT=inspekcjeprod ${arg}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    list(APPEND failures "a real account configured with '${arg}'")
  elseif(NOT err MATCHES "AZRM_ADMIN_CODE ${expected}")
    list(APPEND failures "a real account with '${arg}' stopped without the expected message: ${err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "deployment values:\n  ${text}")
endif()
message(STATUS "deployment values: rules and refusals hold")

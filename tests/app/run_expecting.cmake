# Runs a program and requires both its exit code 0 and a line of its output
# (CTest's PASS_REGULAR_EXPRESSION alone passes a run that failed):
#   cmake -DPROGRAM=... [-DEMULATOR=...] -DARGS="a;b" -DEXPECT=regex -P run_expecting.cmake
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGS}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} exited with ${result}")
endif()
if(NOT output MATCHES "${EXPECT}")
  message(FATAL_ERROR "${PROGRAM} did not write \"${EXPECT}\"")
endif()

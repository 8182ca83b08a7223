# Runs one libFuzzer target (cmake -P): FUZZER, CORPUS (written), ARTIFACTS (prefix), SEEDS.
# The run lasts FUZZ_SECONDS seconds (environment, default 60); any crash, leak, sanitizer
# report, timeout or memory blow-up fails it.
set(seconds 60)
if(DEFINED ENV{FUZZ_SECONDS} AND NOT "$ENV{FUZZ_SECONDS}" STREQUAL "")
    set(seconds "$ENV{FUZZ_SECONDS}")
endif()
if(NOT seconds MATCHES "^[0-9]+$" OR seconds EQUAL 0)
    message(FATAL_ERROR "FUZZ_SECONDS must be a positive number of seconds, not '${seconds}'")
endif()

file(MAKE_DIRECTORY "${CORPUS}" "${ARTIFACTS}")

execute_process(
    COMMAND "${FUZZER}"
            -max_total_time=${seconds}
            -timeout=10
            -rss_limit_mb=2048
            -max_len=65536
            -print_final_stats=1
            -artifact_prefix=${ARTIFACTS}
            "${CORPUS}" "${SEEDS}"
    RESULT_VARIABLE result)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} found a failing input (exit ${result}); see ${ARTIFACTS}")
endif()

# Runs one libFuzzer target (cmake -P): FUZZER, CORPUS (written), ARTIFACTS (prefix), SEEDS.
# The run lasts FUZZ_SECONDS seconds (environment, default 60) on FUZZ_WORKERS processes
# (environment, default 1); any crash, leak, sanitizer report, timeout or memory blow-up fails
# it, and so does a run that overstays its time by more than ten minutes.
function(velunor_positive_setting variable default)
    set(value ${default})
    if(DEFINED ENV{${variable}} AND NOT "$ENV{${variable}}" STREQUAL "")
        set(value "$ENV{${variable}}")
    endif()
    if(NOT value MATCHES "^[0-9]+$" OR value EQUAL 0)
        message(FATAL_ERROR "${variable} must be a positive whole number, not '${value}'")
    endif()
    set(${variable} ${value} PARENT_SCOPE)
endfunction()

velunor_positive_setting(FUZZ_SECONDS 60)
velunor_positive_setting(FUZZ_WORKERS 1)

set(parallel)
if(FUZZ_WORKERS GREATER 1)
    # Child processes that share one corpus; the run stops at the first failing input.
    set(parallel -fork=${FUZZ_WORKERS})
endif()

file(MAKE_DIRECTORY "${CORPUS}" "${ARTIFACTS}")
math(EXPR deadline "${FUZZ_SECONDS} + 600")

execute_process(
    COMMAND "${FUZZER}"
            -max_total_time=${FUZZ_SECONDS}
            ${parallel}
            -timeout=10
            -rss_limit_mb=2048
            -max_len=65536
            -print_final_stats=1
            -artifact_prefix=${ARTIFACTS}
            "${CORPUS}" "${SEEDS}"
    TIMEOUT ${deadline}
    RESULT_VARIABLE result)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} found a failing input or did not finish (${result}); see ${ARTIFACTS}")
endif()

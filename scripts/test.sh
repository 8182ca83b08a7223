#!/usr/bin/env bash
# Builds and runs every test: the release tree with all tests, then the AddressSanitizer
# (with the fuzzers) and ThreadSanitizer trees, which build only the tests that ask for them.
# The last lines are CTest's summary of the release tree.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${JOBS:-$(nproc)}"
fuzz_seconds="${FUZZ_SECONDS:-60}"
export LIBGL_ALWAYS_SOFTWARE=1
xvfb=(xvfb-run -a -s "-screen 0 1920x1080x24 -noreset")

run_ctest() {
    "${xvfb[@]}" ctest --test-dir "$1" --output-on-failure --no-tests=ignore -j "$jobs" --timeout 900
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"

# The widget gallery, for people to look at: build/gallery/<page>@<scale>x.png.
"${xvfb[@]}" build/tests/gallery/velunor_gallery build/gallery

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVELUNOR_SANITIZER=address -DVELUNOR_BUILD_FUZZ=ON
cmake --build build-asan -j "$jobs" --target velunor_all_tests

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELUNOR_SANITIZER=thread
cmake --build build-tsan -j "$jobs" --target velunor_all_tests

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
export FUZZ_SECONDS="$fuzz_seconds"
run_ctest build-asan
run_ctest build-tsan
run_ctest build

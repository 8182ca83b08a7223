#!/usr/bin/env bash
# A long fuzzing run, far beyond the minute the test run gives each fuzzer: builds the
# AddressSanitizer tree and runs every fuzzer for the given minutes (default 30) on the given
# number of processes (default 4), one fuzzer after the other. A finding fails the run and is
# kept in the fuzzer's artifacts folder in build-asan.
# Usage: scripts/fuzz.sh [minutes] [workers]
set -euo pipefail
cd "$(dirname "$0")/.."

minutes="${1:-30}"
workers="${2:-4}"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVELUNOR_SANITIZER=address -DVELUNOR_BUILD_FUZZ=ON
cmake --build build-asan -j "${JOBS:-$(nproc)}" --target velunor_all_tests

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
FUZZ_SECONDS=$((minutes * 60)) FUZZ_WORKERS="$workers" \
    ctest --test-dir build-asan -L fuzz --output-on-failure

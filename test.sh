#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice: a normal build, then one
# under AddressSanitizer and UndefinedBehaviorSanitizer (with clang, so the fuzz targets are real
# libFuzzer binaries there). The exit code tells.
set -euo pipefail
cd "$(dirname "$0")"

./cmake/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOVAZE_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizer build"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DVOVAZE_SANITIZE=ON -DVOVAZE_FUZZ=ON -DVOVAZE_BENCH=OFF -DVOVAZE_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what is missing, builds, and runs the whole test suite twice: a normal build, then one
# under AddressSanitizer and UndefinedBehaviorSanitizer (with clang, so the fuzz targets are real
# libFuzzer binaries there). Then the tests of the threaded code (platform, timer, link, replay,
# and the recording's parallel reading) once more under ThreadSanitizer. The exit code tells.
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

echo "== thread sanitizer build"
unset ASAN_OPTIONS UBSAN_OPTIONS
# Only the in-process tests: a test that starts another program would take the sanitizer's
# runtime into a fork, which it does not support.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVOVAZE_TSAN=ON -DVOVAZE_BENCH=OFF -DVOVAZE_WERROR=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target platform_tests timer_tests link_tests replay_tests \
    recording_tests
for folder in platform timer link replay; do
    ctest --test-dir "build-tsan/tests/$folder" -L unit --output-on-failure -j "$jobs"
done
# Of the recording's tests, those that read on several threads; others start a writer program.
ctest --test-dir build-tsan/tests/recording -L unit -R "ParallelRead|TextLog" --output-on-failure \
    -j "$jobs"

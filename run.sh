#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds and starts the program with the meter simulator attached as COM3, the default port, so
# that Connect works at once; options it does not know itself go to the simulator.
# ./run.sh --no-simulator starts the program alone.
set -euo pipefail
cd "$(dirname "$0")"

simulator=1
simulator_options=()
for argument in "$@"; do
    case "$argument" in
        --no-simulator) simulator=0 ;;
        -h|--help)
            cat <<'USAGE'
usage: ./run.sh [--no-simulator] [simulator options...]
Builds the program and starts it with the meter simulator zuz-sim as COM3.
  --no-simulator   start the program alone, for a real meter
Every other option goes to the simulator, e.g. ./run.sh --sensor 7312 --forward 20
(build/tools/zuz-sim --help lists them).
USAGE
            exit 0
            ;;
        *) simulator_options+=("$argument") ;;
    esac
done
if [ "$simulator" = 0 ] && [ ${#simulator_options[@]} -gt 0 ]; then
    echo "run.sh: simulator options given with --no-simulator: ${simulator_options[*]}" >&2
    exit 2
fi

# Only what running needs: the program (with its Chinese bundle), the simulator and the help;
# ./test.sh installs and builds the rest.
./cmake/install-deps.sh --run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target vovaze zuz-sim vovaze_help

app=./build/src/app/vovaze
if [ "$simulator" = 0 ]; then
    exec "$app"
fi

# The simulator ends with its parent; after the exec below that parent is the program.
out=$(mktemp)
./build/tools/zuz-sim --com 3 --end-with-parent "${simulator_options[@]}" >"$out" &
sim=$!
for _ in $(seq 100); do
    grep -q '^device: ' "$out" && break
    kill -0 "$sim" 2>/dev/null || { cat "$out"; echo "run.sh: the simulator did not start" >&2; exit 1; }
    sleep 0.1
done
cat "$out"
rm -f "$out"
echo "The meter simulator is COM3: choose Action > Connect."
exec "$app"

#!/usr/bin/env bash
# Installs what is missing, builds, and starts the meter simulator as COM3, the default port.
set -euo pipefail
cd "$(dirname "$0")"

./cmake/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

echo "The main window is not part of this build yet: starting the meter simulator as COM3."
echo "Press Ctrl+C to stop it."
exec ./build/tools/zuz-sim --com 3 "$@"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian packages that are missing:
#   cmake/install-deps.sh         everything: the build, the program, the tests and their tools
#   cmake/install-deps.sh --run   only what building and running the program, the simulator, the
#                                 help and the Chinese interface need (./run.sh, a first run)
set -euo pipefail

run_only=0
case "${1:-}" in
    --run) run_only=1 ;;
    "") ;;
    *) echo "usage: $0 [--run]" >&2; exit 2 ;;
esac

# Building and running. The configure step looks for every library of the project (GoogleTest
# and the recorder's included), even when only the program is built.
packages=(
    cmake ninja-build g++
    qt6-base-dev qt6-serialport-dev qt6-tools-dev qt6-l10n-tools qt6-svg-dev
    libgl-dev libgtest-dev
    # The recorder's web side, its MQTT client (the broker's own library) and its SNMP subagent
    # (net-snmp's agent library).
    libmicrohttpd-dev libmosquitto-dev libsnmp-dev
    # Chinese user interface: a font with Chinese characters, Qt's own Chinese texts.
    fonts-wqy-zenhei qt6-translations-l10n
)

if [ "$run_only" = 0 ]; then
    # The sanitizer and fuzzer runtime must match the clang that builds: the installed clang's
    # own version, or Debian's default clang and its runtime together when there is no clang yet.
    clang_runtime=libclang-rt-dev
    if command -v clang >/dev/null 2>&1; then
        clang_major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\)\..*/\1/p' |
            head -n 1)
        if [ -n "$clang_major" ]; then
            clang_runtime="libclang-rt-${clang_major}-dev"
        fi
    fi
    packages+=(
        clang "$clang_runtime" clang-format
        locales fonts-liberation2
        xvfb xauth xdotool
        # xwininfo: the real window's tests wait for it to be mapped.
        x11-utils
        # The help as one Help.chm file; without it the help is the HTML pages alone.
        fp-utils
        desktop-file-utils dpkg-dev lintian
        # The recorder's tests: a real HTTP client and Prometheus' checker of the exposition
        # format.
        curl prometheus
        # amtool checks the example Alertmanager configuration.
        prometheus-alertmanager
        # The recorder's MQTT tests: a real broker, its clients and openssl for test
        # certificates.
        mosquitto mosquitto-clients openssl
        # The recorder's SNMP tests: a real snmpd as AgentX master, its tools, a trap receiver,
        # and smilint for the MIB.
        snmpd snmp snmptrapd smitools
        # Its tests read the analysis window's PDF report's text.
        poppler-utils
        # The oracle that vovaze-log's percentiles and histograms are checked against.
        python3-numpy
        # The recorder's page in a real browser, and its picture in the README.
        chromium
        # Licence and software-centre checks, and the man pages rendered with warnings on.
        reuse appstream groff-base
    )
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The tests run under a comma-decimal locale.
if [ "$run_only" = 0 ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    echo "Generating the de_DE.UTF-8 locale"
    if [ -f /etc/locale.gen ] && grep -q 'de_DE.UTF-8 UTF-8' /etc/locale.gen; then
        as_root sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
        as_root locale-gen >/dev/null
    else
        echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
        as_root locale-gen >/dev/null
    fi
fi

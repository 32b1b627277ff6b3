#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the application need, when missing.
set -euo pipefail

# The sanitizer and fuzzer runtime must match the clang that builds: the installed clang's own
# version, or Debian's default clang and its runtime together when there is no clang yet.
clang_runtime=libclang-rt-dev
if command -v clang >/dev/null 2>&1; then
    clang_major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\)\..*/\1/p' | head -n 1)
    if [ -n "$clang_major" ]; then
        clang_runtime="libclang-rt-${clang_major}-dev"
    fi
fi

packages=(
    cmake ninja-build g++ clang "$clang_runtime" clang-format
    qt6-base-dev qt6-serialport-dev qt6-tools-dev qt6-l10n-tools
    libgl-dev libgtest-dev
    locales fonts-liberation2
    # Chinese user interface: a font with Chinese characters, Qt's own Chinese texts.
    fonts-wqy-zenhei qt6-translations-l10n
    xvfb xauth xdotool fp-utils
    desktop-file-utils dpkg-dev lintian
    # The recorder's tests: a real HTTP client and Prometheus' checker of the exposition format.
    curl prometheus
    # The analysis window's SVG export; its tests read the PDF report's text.
    qt6-svg-dev poppler-utils
    # The recorder's page in a real browser, and its picture in the README.
    chromium
    # The recorder's web side.
    libmicrohttpd-dev
    # Licence and software-centre checks.
    reuse appstream
)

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
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    echo "Generating the de_DE.UTF-8 locale"
    if [ -f /etc/locale.gen ] && grep -q 'de_DE.UTF-8 UTF-8' /etc/locale.gen; then
        as_root sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
        as_root locale-gen >/dev/null
    else
        echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
        as_root locale-gen >/dev/null
    fi
fi

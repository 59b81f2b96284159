#!/usr/bin/env bash
# Installs what MEDRA needs from Debian's packages (only what is missing) and builds it.
# With --packages it only prints the package list.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev zlib1g-dev
          firebird3.0-server-core libfbclient2 firebird-dev firebird3.0-utils
          firebird3.0-server poppler-utils libxlsxwriter-dev
          desktop-file-utils dpkg-dev file # the package test
          unzip # the tests read the workbooks back
          strace # creation stopped at each of its writes in the tests
          gdb) # a program killed inside the engine's lock in the tests
packages+=(qt6-translations-l10n) # Qt's own dialogs (print preview, file dialog) in Portuguese
packages+=(xvfb xauth openbox) # the tests' X server (xvfb-run needs xauth) and window manager
packages+=(lintian) # the package test checks the package as Debian does
packages+=(fonts-liberation2) # the reports' font, asked for by name
packages+=(qpdf) # the tests check the PDFs as a strict reader would
if [ "${1:-}" = --packages ]; then
  echo "${packages[@]}"
  exit 0
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  # sudo drops the environment: the variable goes through env, so no question stops the set-up.
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# CI builds treat warnings as errors.
werror=OFF
if [ "${CI:-}" = true ]; then werror=ON; fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMEDRA_WERROR=$werror
cmake --build build

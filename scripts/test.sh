#!/usr/bin/env bash
# Sets up, builds and runs every test. The windows run on a real X server (Xvfb) with a
# window manager, where the focus leaves a window for a message box and comes back only
# later, as it does for a user; offscreen it never leaves.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cd build
exec xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
  ready=$(mktemp -u)
  openbox --startup "touch $ready" 2>/dev/null &
  wm=$!
  # The tests wait for their windows to become active: the window manager comes first.
  while [ ! -e "$ready" ] && kill -0 "$wm" 2>/dev/null; do sleep 0.1; done
  rm -f "$ready"
  status=0
  QT_QPA_PLATFORM=xcb ctest --output-on-failure --timeout 600 -j2 || status=$?
  kill "$wm" 2>/dev/null
  exit "$status"'

#!/bin/sh
# The installer of the installation medium: installs the MEDRA package found beside this
# directory, then offers the database server (serversetup asks before installing it). The
# medium's own serversetup runs, so that the server comes from the medium's firebird/ folder.
set -e
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
    if command -v pkexec >/dev/null; then
        exec pkexec env DISPLAY="${DISPLAY:-}" XAUTHORITY="${XAUTHORITY:-}" "$PWD/INSTALL/setup"
    fi
    exec sudo "$PWD/INSTALL/setup"
fi
package=$(ls medra_*.deb | tail -n 1)
DEBIAN_FRONTEND=noninteractive apt-get install -y "$PWD/$package"
exec "$PWD/serversetup" /install

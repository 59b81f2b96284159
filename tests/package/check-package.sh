#!/usr/bin/env bash
# Builds the Debian package and checks its files, menu entry and dependencies, then runs
# Debian's own package checks (lintian), which must find nothing to say.
set -euo pipefail
build=$1
cmake --build "$build" --target package >/dev/null
deb=$(ls -t "$build"/package/medra_*.deb | head -n 1)
fail() { echo "FAIL: $*"; exit 1; }

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/medra ./usr/bin/medra-cli ./usr/bin/serversetup \
         ./usr/share/applications/medra.desktop ./usr/share/icons/hicolor/scalable/apps/medra.svg \
         ./usr/share/man/man1/medra.1.gz ./usr/share/man/man1/medra-cli.1.gz \
         ./usr/share/man/man1/serversetup.1.gz \
         ./usr/share/doc/medra/changelog.gz ./usr/share/doc/medra/copyright; do
  grep -qx "$f" <<<"$files" || fail "$f missing from the package"
done
! grep -q '^./usr/include\|\.a$\|/tst_' <<<"$files" || fail "build leftovers in the package"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp"
entry=$tmp/usr/share/applications/medra.desktop
desktop-file-validate "$entry" || fail "desktop entry not valid"
grep -qx 'Exec=medra' "$entry" || fail "desktop entry does not start medra"
grep -qx 'Icon=medra' "$entry" || fail "desktop entry has no icon"
grep -qx 'Categories=Office;' "$entry" || fail "desktop entry is not in Office"
file "$tmp/usr/bin/medra" | grep -q 'stripped' || fail "medra not an executable"
file "$tmp/usr/bin/medra" | grep -q 'not stripped' && fail "medra carries its debug information"

depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6core6 libqt6widgets6 libfbclient2 firebird3.0-server-core \
         qt6-qpa-plugins fonts-liberation2; do
  grep -q "\b$d\b" <<<"$depends" || fail "dependency $d missing: $depends"
done

dpkg-deb --ctrl-tarfile "$deb" | tar -tv | grep -q '^-rwxr-xr-x .* ./postrm$' \
  || fail "no executable postrm to purge what serversetup leaves"
dpkg-deb -f "$deb" Description | grep -q ';' && fail "a list joined into the description"

# Informational tags count too: they name the hardening and stripping that Debian expects.
if ! report=$(lintian --fail-on error,warning,info --display-info "$deb" 2>&1); then
  fail "lintian: $report"
fi
echo "$(basename "$deb"): $(wc -l <<<"$files") entries; Depends: $depends"
echo "lintian: ${report:-nothing to say}"

#!/usr/bin/env bash
# Builds the installation medium and checks that its firebird/ folder alone installs the
# database server: apt, given the folder as its only package source and a machine with
# nothing installed, finds every package it needs there.
set -euo pipefail
build=$1
cmake --build "$build" --target cd-image >/dev/null
image=$build/cd-image
fail() { echo "FAIL: $*"; exit 1; }

for f in setup serversetup INSTALL/setup firebird/Packages; do
  [ -e "$image/$f" ] || fail "$f missing from the medium"
done
ls "$image"/medra_*.deb >/dev/null || fail "no MEDRA package on the medium"
grep -q '"$PWD/serversetup" /install' "$image/INSTALL/setup" \
  || fail "the installer does not run the medium's serversetup"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/lists/partial" "$tmp/parts"
touch "$tmp/status"
echo "deb [trusted=yes] file://$(realpath "$image/firebird") ./" >"$tmp/sources.list"
apt=(apt-get -q -o Dir::Etc::SourceList="$tmp/sources.list" -o Dir::Etc::SourceParts="$tmp/parts"
     -o Dir::State::Lists="$tmp/lists" -o Dir::State::status="$tmp/status"
     -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o Debug::NoLocking=1)
"${apt[@]}" update >/dev/null 2>&1 || fail "apt cannot read the medium's index"
plan=$("${apt[@]}" -s install --no-install-recommends firebird3.0-server 2>&1) \
  || fail "the medium alone does not install the server: $plan"
grep -q '^Inst firebird3.0-server ' <<<"$plan" || fail "the server is not installed: $plan"
echo "medium: $(ls "$image/firebird" | grep -c '\.deb$') packages, $(du -sh "$image/firebird" | cut -f1);" \
  "an empty machine installs $(grep -c '^Inst ' <<<"$plan") of them"

#!/usr/bin/env bash
# Runs a Windows test command with a release made by tools/release/make-release
# served on the loopback interface, in a Wine prefix of its own (the new
# launcher installs itself there when it starts):
#   ZV_RELEASE_SERVER   http://127.0.0.1:<port>: /good/<host>/... (signed with a), /other/<host>/... (with b),
#                       /rollback/<host>/... (the good release with the previous program, signed with a)
#   ZV_RELEASE_ROOTS    the two test certificates (DER), trusted while the test runs
#   ZV_RELEASE_PIN      the thumbprint of a;  ZV_RELEASE_OLD / ZV_RELEASE_NEW  the two versions
#   ZV_RELEASE_PROGRAM  the signed program of the good release
# usage: with-release.sh <keys> <new program> <checker> <old> <new> <thumbprint a> <old program>
#                       <command> [args...]
set -euo pipefail
keys=$1 program=$2 checker=$3 old=$4 new=$5 pin=$6 old_program=$7
shift 7
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/zv-release-win.XXXXXX)
server=
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export ZV_WINEPREFIX=$work/prefix

release() { # <key> <out>
  ZV_RELEASE_WIN_KEY=$keys/win-$1.key ZV_RELEASE_WIN_CERT=$keys/win-$1.crt \
    "$root/tools/release/make-release" "$new" --only windows --out "$2" --previous "$old" \
    --windows-program "$program" --windows-checker "$checker"
}
release a "$work/good" >"$work/good.log" 2>&1 || { cat "$work/good.log"; exit 1; }
# The release tool refuses what the launcher would: signed by b, a version not above the previous.
if release b "$work/refused" >"$work/refused.log" 2>&1 || ! grep -q "not signed by a publisher" "$work/refused.log"; then
  echo "a release signed by b was not refused:"; cat "$work/refused.log"; exit 1
fi
# The same release, its program signed by b.
cp -r "$work/good" "$work/other"
exe=$(find "$work/other" -name '*.exe')
osslsigncode sign -certs "$keys/win-b.crt" -key "$keys/win-b.key" -h sha256 -in "$program" -out "$exe.b" >/dev/null
mv "$exe.b" "$exe"
# The same release with the previous program, signed with a, in the new one's place.
cp -r "$work/good" "$work/rollback"
exe=$(find "$work/rollback" -name '*.exe')
osslsigncode sign -certs "$keys/win-a.crt" -key "$keys/win-a.key" -h sha256 -in "$old_program" -out "$exe.old" >/dev/null
mv "$exe.old" "$exe"

python3 -u -m http.server --bind 127.0.0.1 --directory "$work" 0 >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 100); do grep -q "port [0-9]" "$work/server.log" && break; sleep 0.1; done
port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/server.log" | head -1)
[ -n "$port" ] || { echo "the loopback server did not start"; cat "$work/server.log"; exit 1; }
export ZV_RELEASE_SERVER=http://127.0.0.1:$port ZV_RELEASE_ROOTS="$keys/win-a.der $keys/win-b.der"
export ZV_RELEASE_PIN=$pin ZV_RELEASE_OLD=$old ZV_RELEASE_NEW=$new
cp "$(find "$work/good" -name '*.exe')" "$work/released.exe"   # an ASCII name for the environment
export ZV_RELEASE_PROGRAM=$work/released.exe
"$@"

#!/usr/bin/env bash
# Runs a Windows test command with a release made by tools/release/make-release
# served on the loopback interface, in a Wine prefix of its own (the new
# launcher installs itself there when it starts). The release's signature is
# time-stamped by a loopback time-stamp server (tsa_server.py), and the release
# tool is checked to refuse a release the previous one does not pin:
#   ZV_RELEASE_SERVER   http://127.0.0.1:<port>: /good/<host>/... (signed with a), /other/<host>/... (with b),
#                       /rollback/<host>/... (the good release with the previous program, signed with a)
#   ZV_RELEASE_ROOTS    the two test certificates (DER), trusted while the test runs
#   ZV_RELEASE_PIN      the key pin of a;  ZV_RELEASE_OLD / ZV_RELEASE_NEW  the two versions
#   ZV_RELEASE_PROGRAM  the signed program of the good release
# usage: with-release.sh <keys> <new program> <checker> <old> <new> <pin of a> <old program>
#                       <command> [args...]
set -euo pipefail
keys=$1 program=$2 checker=$3 old=$4 new=$5 pin=$6 old_program=$7
shift 7
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/zv-release-win.XXXXXX)
server=
cleanup() {
  exec 8>&- 2>/dev/null || true   # ends the time-stamp server
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export ZV_WINEPREFIX=$work/prefix

# The previous release, as the release tool recorded it: its programs pin key a.
mkdir "$work/previous"
printf 'version %s\nwindows %s\n' "$old" "$pin" >"$work/previous/publisher-pins.txt"
release() { # <key> <out> [options...]
  local who=$1 out=$2
  shift 2
  ZV_RELEASE_WIN_KEY=$keys/win-$who.key ZV_RELEASE_WIN_CERT=$keys/win-$who.crt \
    "$root/tools/release/make-release" "$new" --only windows --out "$out" --previous "$old" \
    --windows-program "$program" --windows-checker "$checker" "$@"
}
refused() { # <why> <key> [options...]: the release is refused for that reason and leaves nothing
  local why=$1
  shift
  if release "$1" "$work/refused" "${@:2}" >"$work/refused.log" 2>&1 || ! grep -q "$why" "$work/refused.log" ||
     [ -e "$work/refused" ]; then
    echo "not refused ($why):"; cat "$work/refused.log"; exit 1
  fi
}
mkfifo "$work/tsa-in"
mkdir "$work/tsa"
python3 -u "$root/tests/release/tsa_server.py" "$work/tsa" <"$work/tsa-in" >"$work/tsa.port" &
exec 8>"$work/tsa-in"
for _ in $(seq 100); do [ -s "$work/tsa.port" ] && break; sleep 0.1; done
[ -s "$work/tsa.port" ] || { echo "the time-stamp server did not start"; exit 1; }
release a "$work/good" --previous-release "$work/previous" --timestamp "http://127.0.0.1:$(cat "$work/tsa.port")" \
  >"$work/good.log" 2>&1 || { cat "$work/good.log"; exit 1; }
# The signature carries the server's RFC 3161 counter-signature.
osslsigncode extract-signature -in "$(find "$work/good" -name '*.exe')" -out "$work/good.p7" >/dev/null
openssl asn1parse -inform DER -in "$work/good.p7" >"$work/good.asn1"
if ! grep -q ":1.3.6.1.4.1.311.3.3.1$" "$work/good.asn1" ||
   [ ! -s "$work/tsa/answered" ]; then
  echo "the released program carries no time-stamp counter-signature"; cat "$work/good.log"; exit 1
fi
grep -q "^version $new$" "$work/good/publisher-pins.txt" && grep -qi "^windows $pin$" "$work/good/publisher-pins.txt" ||
  { echo "the release does not record the keys it trusts:"; cat "$work/good/publisher-pins.txt"; exit 1; }
# The release tool refuses what the installed copies would: a key the
# previous release does not pin; without a record of the previous release,
# unless told it is the first; and a key the new program does not pin.
refused "previous release $old does not trust the windows signing key" b --previous-release "$work/previous"
refused "no publisher-pins.txt" a
refused "not signed by a publisher" b --first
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

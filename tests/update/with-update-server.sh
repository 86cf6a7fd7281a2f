#!/usr/bin/env bash
# Runs a test command with the loopback download server up and, when
# osslsigncode and openssl are there, test executables signed by three
# throw-away certificates: A and B of two publishers, and N with A's subject
# name but a key of its own (a new certificate in a known publisher's name):
#   ZV_UPDATE_SERVER="<port> <public key hex>"
#   ZV_SIGNED_A, ZV_SIGNED_B, ZV_SIGNED_N   signed copies of the program given as $1,
#                                           also served as /served/signedA.exe and so on
#   ZV_ROOT_A, ZV_ROOT_B, ZV_ROOT_N         their certificates (DER)
#   ZV_THUMB_A, ZV_THUMB_B, ZV_THUMB_N      their SHA-256 thumbprints as openssl prints them
# usage: with-update-server.sh <program to sign> <command> [args...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1; shift
work=$(mktemp -d)
trap 'exec 8>&-; wait 2>/dev/null; rm -rf "$work"' EXIT
mkfifo "$work/in"
export ZV_UPDATE_SERVED=$work   # the signed copies are served as /served/signed<who>.exe
/usr/bin/python3 "$here/update_server.py" <"$work/in" >"$work/out" &
exec 8>"$work/in"
for _ in $(seq 100); do [ -s "$work/out" ] && break; sleep 0.1; done
export ZV_UPDATE_SERVER="$(head -1 "$work/out")"
if command -v osslsigncode >/dev/null && command -v openssl >/dev/null; then
  for who in A B N; do
    name=$who; [ "$who" = N ] && name=A
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Zenqo Update Test $name" \
      -keyout "$work/$who.key" -out "$work/$who.crt" >/dev/null 2>&1
    osslsigncode sign -certs "$work/$who.crt" -key "$work/$who.key" -n "update test" \
      -in "$program" -out "$work/signed$who.exe" >/dev/null
    openssl x509 -in "$work/$who.crt" -outform DER -out "$work/$who.der"
    export "ZV_SIGNED_$who=$work/signed$who.exe" "ZV_ROOT_$who=$work/$who.der"
    export "ZV_THUMB_$who=$(openssl x509 -in "$work/$who.crt" -noout -fingerprint -sha256 | sed 's/^.*=//')"
  done
fi
"$@"

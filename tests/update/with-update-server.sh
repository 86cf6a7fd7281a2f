#!/usr/bin/env bash
# Runs a test command with the loopback download server up and, when
# osslsigncode and openssl are there, two test executables signed by two
# different throw-away publishers:
#   ZV_UPDATE_SERVER="<port> <public key hex>"
#   ZV_SIGNED_A, ZV_SIGNED_B   signed copies of the program given as $1
#   ZV_ROOT_A, ZV_ROOT_B       their publishers' certificates (DER)
# usage: with-update-server.sh <program to sign> <command> [args...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1; shift
work=$(mktemp -d)
trap 'exec 8>&-; wait 2>/dev/null; rm -rf "$work"' EXIT
mkfifo "$work/in"
/usr/bin/python3 "$here/update_server.py" <"$work/in" >"$work/out" &
exec 8>"$work/in"
for _ in $(seq 100); do [ -s "$work/out" ] && break; sleep 0.1; done
export ZV_UPDATE_SERVER="$(head -1 "$work/out")"
if command -v osslsigncode >/dev/null && command -v openssl >/dev/null; then
  for who in A B; do
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Zenqo Update Test $who" \
      -keyout "$work/$who.key" -out "$work/$who.crt" >/dev/null 2>&1
    osslsigncode sign -certs "$work/$who.crt" -key "$work/$who.key" -n "update test" \
      -in "$program" -out "$work/signed$who.exe" >/dev/null
    openssl x509 -in "$work/$who.crt" -outform DER -out "$work/$who.der"
  done
  export ZV_SIGNED_A="$work/signedA.exe" ZV_SIGNED_B="$work/signedB.exe"
  export ZV_ROOT_A="$work/A.der" ZV_ROOT_B="$work/B.der"
fi
"$@"

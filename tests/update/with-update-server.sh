#!/usr/bin/env bash
# Runs a test command with the loopback download server up and, when
# osslsigncode and openssl are there, test executables signed by four
# throw-away certificates: A and B of two publishers, N with A's subject
# name but a key of its own (a new certificate in a known publisher's name),
# and R, A renewed: a new certificate for A's key:
#   ZV_UPDATE_SERVER="<port> <public key hex>"
#   ZV_SIGNED_<who>   signed copies of the program given as $1 (who: A, B, N, R),
#                     also served as /served/signedA.exe and so on
#   ZV_ROOT_<who>     their certificates (DER)
#   ZV_PIN_<who>      the SHA-256 of their SubjectPublicKeyInfo, hexadecimal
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
  for who in A B N R; do
    name=$who; [ "$who" = N ] || [ "$who" = R ] && name=A
    if [ "$who" = R ]; then
      cp "$work/A.key" "$work/R.key"
      openssl req -x509 -new -key "$work/R.key" -days 3 -subj "/CN=Zenqo Update Test A" \
        -out "$work/R.crt" >/dev/null 2>&1
    else
      openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Zenqo Update Test $name" \
        -keyout "$work/$who.key" -out "$work/$who.crt" >/dev/null 2>&1
    fi
    osslsigncode sign -certs "$work/$who.crt" -key "$work/$who.key" -n "update test" \
      -in "$program" -out "$work/signed$who.exe" >/dev/null
    openssl x509 -in "$work/$who.crt" -outform DER -out "$work/$who.der"
    export "ZV_SIGNED_$who=$work/signed$who.exe" "ZV_ROOT_$who=$work/$who.der"
    export "ZV_PIN_$who=$(openssl x509 -in "$work/$who.crt" -noout -pubkey | openssl pkey -pubin -outform DER |
      openssl dgst -sha256 -r | cut -d' ' -f1)"
  done
fi
"$@"

#!/bin/sh
# Started where there is no display, the launcher says so and ends with 1
# instead of aborting inside the toolkit.
set -u
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
out=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
      XDG_CACHE_HOME="$home/cache" timeout 30 "$1" 2>&1)
rc=$?
if [ "$rc" -ne 1 ]; then
  echo "expected exit status 1, got $rc; output:"; echo "$out"; exit 1
fi
if ! printf '%s\n' "$out" | grep -q "cannot open display"; then
  echo "no message about the display; output:"; echo "$out"; exit 1
fi
echo "ok: $out"

#!/usr/bin/env bash
# The Windows program under Wine in a throw-away prefix and home: started twice
# from a downloads folder (and closed like a user does), it leaves exactly the
# installed copy and its shortcuts; "/uninst" through the installed copy, with
# its question answered OK, then removes all of them again.
# The starts run with the start-up trace on: it and the starts are in the
# diagnostics log.
#   install_uninstall.sh <ZenqoVarkon.exe> <work folder>
set -uo pipefail
exe=$1 work=$2
rm -rf "$work"; mkdir -p "$work"
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
export WINEPREFIX=$work/prefix HOME=$work/home WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export ZV_STARTUP_TRACE=1
mkdir -p "$HOME/Desktop" "$HOME/Downloads"
cp "$exe" "$HOME/Downloads/ZenqoVarkon-setup.exe"
timeout 120 wineboot -i >/dev/null 2>&1; timeout 60 wineserver -w
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# Files of the home and of the prefix's drive (Wine's own system folder and
# the temporary folders aside), and the registry lines naming the program.
snapshot() {
  (cd "$work" && find home prefix/drive_c -path prefix/drive_c/windows -prune -o -print |
     grep -v -E '/Temp(/|$)|/INetCookies(/|$)' | sort) >"$work/$1.files"
  (grep -a -h -i -E 'zenqo|vk\.exe' "$WINEPREFIX/user.reg" "$WINEPREFIX/system.reg" || true) | sort >"$work/$1.reg"
}
added() { comm -13 "$work/before.files" "$work/$1.files"; }

# One start, closed with Alt+F4 once its windows are up; false when it did not end by itself.
start_and_close() {
  wine "$HOME/Downloads/ZenqoVarkon-setup.exe" >/dev/null 2>&1 & local pid=$!
  local w=
  for _ in $(seq 120); do w=$(xdotool search --name '^ZenqoVarkon$' 2>/dev/null | head -1); [ -n "$w" ] && break; sleep 0.5; done
  [ -n "$w" ] || { kill $pid 2>/dev/null; return 1; }
  sleep 2
  xdotool windowactivate --sync "$w" 2>/dev/null; xdotool key alt+F4
  for _ in $(seq 80); do kill -0 $pid 2>/dev/null || break; sleep 0.25; done
  if kill -0 $pid 2>/dev/null; then kill $pid; return 1; fi
  timeout 60 wineserver -w
}

# "/uninst" through the installed copy; OK is the first button, Cancel the default one.
uninstall() {
  wine 'C:\ProgramData\Zenqo\vk\vk.exe' /uninst >/dev/null 2>&1 & local pid=$!
  local w=
  for _ in $(seq 120); do w=$(xdotool search --name '卸载提示' 2>/dev/null | head -1); [ -n "$w" ] && break; sleep 0.5; done
  [ -n "$w" ] || { kill $pid 2>/dev/null; return 1; }
  sleep 1
  xdotool windowactivate --sync "$w" 2>/dev/null; xdotool key shift+Tab Return
  for _ in $(seq 80); do kill -0 $pid 2>/dev/null || break; sleep 0.25; done
  if kill -0 $pid 2>/dev/null; then kill $pid; return 1; fi
  timeout 60 wineserver -w   # the removal script runs after the program has ended
}

snapshot before
for i in 1 2; do start_and_close || fail "start $i did not come up or did not end when closed"; done
snapshot installed
sm="prefix/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu"
cat >"$work/expected" <<LIST
home/Desktop/ZenqoVarkon.lnk
prefix/drive_c/ProgramData/Zenqo
prefix/drive_c/ProgramData/Zenqo/vk
prefix/drive_c/ProgramData/Zenqo/vk/lander.log
prefix/drive_c/ProgramData/Zenqo/vk/uninst.lnk
prefix/drive_c/ProgramData/Zenqo/vk/vk.exe
$sm/Programs/Zenqo游戏中心
$sm/Programs/Zenqo游戏中心/ZenqoVarkon
$sm/Programs/Zenqo游戏中心/ZenqoVarkon/ZenqoVarkon.lnk
$sm/Programs/Zenqo游戏中心/ZenqoVarkon/卸载ZenqoVarkon.lnk
$sm/ZenqoVarkon.lnk
LIST
sort -o "$work/expected" "$work/expected"
if ! diff <(added installed) "$work/expected" >"$work/diff"; then
  fail "two starts left other files than the installed copy and its shortcuts (< left, > missing):"; cat "$work/diff"
fi
cmp -s "$exe" "$WINEPREFIX/drive_c/ProgramData/Zenqo/vk/vk.exe" || fail "vk.exe is not a copy of the started file"
while IFS= read -r f; do
  case $f in *.lnk) grep -a -q 'ProgramData\\Zenqo\\vk\\vk.exe' "$work/$f" || fail "$f does not point at the installed copy";; esac
done <"$work/expected"
[ -s "$work/installed.reg" ] && { fail "registry values naming the program after two closed starts:"; cat "$work/installed.reg"; }
# The diagnostics log tells both starts, their trace (which Windows has no
# standard error for) and the install step.
log=$WINEPREFIX/drive_c/ProgramData/Zenqo/vk/lander.log
[ "$(grep -c -E 'Z  [0-9]+  start: version [0-9.]+, mode normal, program ' "$log")" = 2 ] ||
  fail "the log does not tell the two starts"
for step in "toolkit and ports ready" "start-up sequence" "background window created" "login page requested" "install step done"; do
  grep -q -E "Z  [0-9]+  \[startup\] +[0-9]+\.[0-9]{3} s  $step" "$log" || fail "the start-up trace's \"$step\" is not in the log"
done
grep -q -E "  install step done$" "$log" || fail "the log does not tell the install step"

# A folder link planted in the data folder (Wine shows a Unix link to a
# folder as a reparse point, and can neither follow it away nor remove it):
# nothing it points to is touched, and the rest of the removal goes on.
mkdir -p "$work/outside/sub"; echo keep >"$work/outside/keep.txt"; echo keep >"$work/outside/sub/inner.txt"
ln -s "$work/outside" "$WINEPREFIX/drive_c/ProgramData/Zenqo/vk/planted-folder"

uninstall || fail "the uninstaller's question did not come up or it did not end"
for f in keep.txt sub/inner.txt; do
  [ -f "$work/outside/$f" ] || fail "the uninstaller removed $f through a link planted in the data folder"
done
snapshot removed
# Only the platform's own folder stays (empty), as the removal script takes
# the data directory only; and the planted link with the folder holding it,
# when the link could not be removed.
left=$(added removed | grep -v -x -e prefix/drive_c/ProgramData/Zenqo/vk -e prefix/drive_c/ProgramData/Zenqo/vk/planted-folder)
if [ "$left" != "prefix/drive_c/ProgramData/Zenqo" ]; then
  fail "after /uninst these remain:"; added removed
fi
[ -s "$work/removed.reg" ] && { fail "registry values naming the program after /uninst:"; cat "$work/removed.reg"; }
[ "$fails" -eq 0 ] && echo "installed twice and uninstalled: every file, shortcut and value as expected"
exit $((fails > 0))

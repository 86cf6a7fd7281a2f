#!/usr/bin/env python3
"""End-to-end test of the announcements on the Linux launcher, against the
demo platform's feed on a private desktop (Xvfb + jwm + xcompmgr).

    announce_popup.py <launcher> [--shots DIR] [--fetch-timeout S]

<launcher> is a build with the announcement worker on and the portal's feed
as its address (zv_announce_launcher of the test build waits 3 s, then 8 s
between fetches; the linux-announce preset waits 5 s, then 50 s: give it
--fetch-timeout 70). The demo feed lists 101 and 102 (both due), 103 (not
yet due) and 104 (over).

  1. The first fetch brings up the 258 x 160 announcement window with the
     page of 101 in the work area's bottom-right corner, above the launcher's
     other windows and without a taskbar button; 101 is in the history of
     the settings file.
  2. The next fetch passes 101 over: the window shows 102 and the history
     holds both.
  3. The fetch after that finds nothing due and not shown: no page is
     loaded, the history stays.
  4. The close button ends the launcher with exit code 0 (the worker stops).
Every wait has a time limit; exit code 0 when all of it held."""

import argparse
import os
import re
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tools", "demo"))
from launcher_road import run_case  # noqa: E402
from road import RoadError, wait_until  # noqa: E402

POPUP_TITLE = "Zenqo公告"
POPUP_SIZE = (258, 160)
FEED_PATH = "/notice/feed.xml"
SETTINGS_FILE = "lander.ini"


def popup_windows(t):
    """(window id, geometry) of each visible announcement window."""
    found = []
    for wid in t.desk.find_windows(name=POPUP_TITLE):
        try:
            found.append((wid, t.desk.geometry(wid)))
        except RoadError:
            continue
    return found


def wait_popup_in_corner(t, timeout, what):
    """The one announcement window, once it sits in the work area's corner."""
    x, y, w, h = t.desk.work_area()
    corner = (x + w - POPUP_SIZE[0], y + h - POPUP_SIZE[1])

    def probe():
        t.alive()
        shown = popup_windows(t)
        placed = [(wid, g) for wid, g in shown if g[:2] == corner and g[2:] == POPUP_SIZE]
        return placed[0] if len(shown) == 1 and placed else None
    try:
        return wait_until(probe, timeout, what, interval=0.2)
    except RoadError:
        raise RoadError(f"{what}: expected one {POPUP_SIZE[0]} x {POPUP_SIZE[1]} window at {corner}, "
                        f"found {[g for _, g in popup_windows(t)]}") from None


def notice_beacons(t, since):
    return [int(e["query"]["id"]) for e in t.p.events(kind="beacon", since=since) if e.get("page") == "notice"]


def notice_requests(t, since):
    return [e["path"] for e in t.p.events(kind="request", since=since) if e["path"].startswith("/notice/")
            and e["path"] != FEED_PATH]


def wait_fetch(t, since, timeout, what):
    """Sequence number of the first feed request after since."""
    def probe():
        t.alive()
        for e in t.p.events(kind="request", since=since):
            if e["path"] == FEED_PATH:
                return e["seq"]
        return None
    return wait_until(probe, timeout, what, interval=0.2)


def history(t):
    """The ids of the history in the launcher's settings file, oldest first."""
    for folder, _, files in os.walk(t.home):
        if SETTINGS_FILE in files:
            with open(os.path.join(folder, SETTINGS_FILE), encoding="utf-8", errors="replace") as f:
                text = f.read()
            section = re.search(r"^\[History\]\s*$(.*?)(?=^\[|\Z)", text, re.M | re.S)
            value = re.search(r"^PopupList=(.*)$", section.group(1), re.M) if section else None
            return [int(v) for v in value.group(1).strip().split(",") if v.strip()] if value else []
    return []


def check_window_manners(t, wid):
    """Above the launcher's other windows and without a taskbar button."""
    state = t.desk.run("xprop", "-id", str(wid), "_NET_WM_STATE").stdout
    for flag in ("_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"):
        if flag not in state:
            raise RoadError(f"the announcement window lacks {flag}: {state.strip()}")
    stacking = t.desk.run("xprop", "-root", "_NET_CLIENT_LIST_STACKING").stdout
    order = [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", stacking)]
    ours = set(t.desk.find_windows(name="ZenqoVarkon")) | {wid}
    mine = [w for w in order if w in ours]
    if not mine or mine[-1] != wid:
        raise RoadError(f"the announcement window {wid:#x} is not the top of the launcher's windows "
                        f"(bottom to top: {[hex(w) for w in mine]})")


def case_announce(t, fetch_timeout):
    t.beacon("login", 0, 60, "the login page to load in the launcher")
    start = 0

    # 1. The first due item, 101, in the corner and in the history.
    first = wait_fetch(t, start, fetch_timeout, "the first feed fetch")
    wait_until(lambda: 101 in notice_beacons(t, first) or None, 20, "the page of announcement 101 to load")
    wid, _ = wait_popup_in_corner(t, 10, "the announcement window in the work area's corner")
    if history(t) != [101]:
        raise RoadError(f"after the first announcement the history holds {history(t)}, expected [101]")
    check_window_manners(t, wid)
    time.sleep(0.6)
    t.shot("announcement-101")

    # 2. The next fetch passes 101 over and shows 102.
    second = wait_fetch(t, first, fetch_timeout, "the second feed fetch")
    wait_until(lambda: notice_beacons(t, second) or None, 20, "an announcement page after the second fetch")
    shown = notice_beacons(t, second)
    if shown != [102]:
        raise RoadError(f"the second fetch loaded the announcements {shown}, expected only [102]")
    wid, _ = wait_popup_in_corner(t, 10, "the window of announcement 102 in the corner")
    wait_until(lambda: history(t) == [101, 102] or None, 5, "the history to hold 101 and 102")
    check_window_manners(t, wid)
    time.sleep(0.6)
    t.shot("announcement-102")

    # 3. Nothing left that is due and not shown.
    third = wait_fetch(t, second, fetch_timeout, "the third feed fetch")
    time.sleep(2.0)
    loaded = notice_requests(t, third)
    if loaded:
        raise RoadError(f"the third fetch loaded {loaded}, expected nothing (101 and 102 were shown)")
    if history(t) != [101, 102]:
        raise RoadError(f"after the third fetch the history holds {history(t)}, expected [101, 102]")
    t.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("launcher")
    ap.add_argument("--shots", default=None)
    ap.add_argument("--fetch-timeout", type=float, default=20.0)
    args = ap.parse_args()
    shots = args.shots or tempfile.mkdtemp(prefix="zv-e2e-announce-")
    os.makedirs(shots, exist_ok=True)
    for old in os.listdir(shots):
        if old.endswith(".png"):
            os.remove(os.path.join(shots, old))
    return run_case("announce", lambda t: case_announce(t, args.fetch_timeout), args.launcher, shots)


if __name__ == "__main__":
    sys.exit(main())

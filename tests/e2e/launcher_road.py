#!/usr/bin/env python3
"""End-to-end tests of the Linux launcher against the demo platform, on a
private desktop (Xvfb + jwm with a tray), driven with xdotool.

    launcher_road.py <launcher> <case> [--shots DIR]

Cases:
  road   login page on the background; account and server s12 open the game
         window with the game page while the login pair hides; the title and
         the back-to-list label show; the pay picture opens the per-server
         address with the account; a right-button drag makes one Down, Moves and
         one Up with the right coordinates and no context menu; the reload
         button loads the new address; back to the list closes the game and
         reloads the login page; the close button ends the launcher.
  tray   "清理缓存" of the settings menu clears the browser data and says so in
         a message box; the game window goes to the tray and comes back from the tray icon;
         "退出" in the game window's tray menu closes the game and the player
         is back at the server list.
  pair   dragging the background's artwork moves the login window with it;
         the login window's minimise button takes both to the taskbar and the
         taskbar button brings both back.
  quiet  started as a player starts it (no engine switch in the environment)
         on this machine without a GPU, the launcher shows the login page and
         ends from its close button without a line on stdout or stderr.
Every wait has a time limit; exit code 0 when the case passed."""

import argparse
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "demo"))
import road  # noqa: E402
from road import RoadError, wait_until  # noqa: E402

ACCOUNT = "e2e_player"
SERVER = 12
TRAY_TIP = "单击左键或右键"


class TLauncher(road.TLauncherProcess):
    """One launcher process on a private desktop with its own HOME; the
    addresses it hands to the desktop are written to opened.txt there."""

    def __init__(self, platform, desk, launcher, shots, env=None):
        home = tempfile.mkdtemp(prefix="zv-e2e-home-")
        self.open_log = os.path.join(home, "opened.txt")
        super().__init__(platform, desk, launcher, home, shots,
                         extra_env={"ZV_TEST_OPEN_LOG": self.open_log, **(env or {})})

    def opened(self):
        if not os.path.exists(self.open_log):
            return []
        with open(self.open_log) as f:
            return [line.strip() for line in f if line.strip()]

    # -- steps shared by the cases ------------------------------------------
    def login_and_enter(self):
        """From the start to the game page of SERVER; returns (game window
        geometry, game view origin, game beacon)."""
        p, desk = self.p, self.desk
        login = self.beacon("login", 0, 60, "the login page to load in the launcher")
        # The pair: background and login window, same size, same corner.
        pair = self.wait_windows(road.BACK_SIZE, 2, 10, "the background and the login window")
        if pair[0][:2] != pair[1][:2]:
            raise RoadError(f"the login window is not on the background's corner: {pair}")
        back = pair[0][:2]
        time.sleep(0.8)
        self.shot("login")

        view = (back[0] + road.LOGIN_VIEW[0], back[1] + road.LOGIN_VIEW[1])
        measured = road.calibrate(p, desk, "login", (view[0] + 300, view[1] + 340), None)
        if measured is None:
            raise RoadError("the login page reported no pointer position")
        if abs(measured[0] - view[0]) > 1 or abs(measured[1] - view[1]) > 1:
            raise RoadError(f"the login view is at {measured}, expected {view}")
        layout = road.layout_of(login)
        desk.click(*road.centre(layout["username"], view))
        time.sleep(0.3)
        desk.type_text(ACCOUNT)
        time.sleep(0.4)

        since = p.last_seq()
        desk.click(*road.centre(layout[f"server-{SERVER}"], view))
        game = self.beacon("game", since, 60, f"the game page of s{SERVER}", lambda e: e.get("server") == str(SERVER))
        entered = [e for e in p.events(kind="request", since=since) if e["path"] == "/entergame_pc.php"]
        if not entered:
            raise RoadError("the game page loaded without going through the enter-game address")
        work = desk.work_area()
        gwin = self.wait_windows(work[2:], 1, 10, "the maximised game window", tolerance=2)[0]
        if gwin[:2] != work[:2]:
            raise RoadError(f"the maximised game window is at {gwin[:2]}, expected the work area's corner {work[:2]}")
        self.wait_windows(road.BACK_SIZE, 0, 10, "the login pair to hide")
        gview = road.calibrate(p, desk, "game", (gwin[0] + 700, gwin[1] + 420), None)
        expected = (gwin[0] + road.GAME_VIEW_OFFSET[0], gwin[1] + road.GAME_VIEW_OFFSET[1])
        if gview is None or abs(gview[0] - expected[0]) > 1 or abs(gview[1] - expected[1]) > 1:
            raise RoadError(f"the game view is at {gview}, expected {expected}")
        return gwin, gview, game

    def title_runs(self, gwin):
        """Bright text runs in the title bar strip: the page title and the back-to-list label."""
        return self.desk.bright_runs(gwin[0] + road.TITLE_LABEL_LEFT, gwin[1] + road.TITLE_LABEL_TOP, 540, 18)

    def back_to_list(self, gwin, since):
        runs = wait_until(lambda: (lambda r: r if len(r) >= 2 else None)(self.title_runs(gwin)), 10,
                          "the page title and the back-to-list label in the title bar")
        left, right = runs[-1]
        self.desk.click((left + right) // 2, gwin[1] + road.TITLE_LABEL_TOP + 9)
        self.beacon("login", since, 30, "the login page after leaving the game")
        self.wait_windows(road.BACK_SIZE, 2, 10, "the background and login windows back")
        self.wait_windows(self.desk.work_area()[2:], 0, 10, "the game window to close", tolerance=2)

    def close(self):
        back = self.wait_windows(road.BACK_SIZE, 2, 10, "the login pair")[0]
        self.desk.click(back[0] + road.LOGIN_CLOSE[0] + road.LOGIN_CLOSE[2] // 2,
                        back[1] + road.LOGIN_CLOSE[1] + road.LOGIN_CLOSE[3] // 2)
        try:
            code = self.proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise RoadError("the launcher did not end within 15 s after its close button") from None
        if code != 0:
            raise RoadError(f"the launcher ended with code {code}")


def case_road(t):
    p, desk = t.p, t.desk
    gwin, gview, game = t.login_and_enter()
    width = gwin[2]
    t.p.wait_event(lambda e: e.get("title", "").startswith(f"武林 - S{SERVER}"), 10, "the page title", kind="title")
    time.sleep(0.8)
    t.shot("game")
    runs = t.title_runs(gwin)
    if len(runs) < 2:
        raise RoadError(f"the title bar shows no page title and back-to-list label ({runs})")

    # The pay picture: 364 from the right edge, 59 x 19 at top 10.
    desk.click(gwin[0] + width - 364 + 29, gwin[1] + 10 + 9)
    opened = wait_until(lambda: t.opened() or None, 10, "the pay address to be opened")
    pay = opened[-1]
    if not (pay.startswith("http://pay.") and f"S{SERVER}" in pay and ACCOUNT in pay):
        raise RoadError(f"the pay link opened {pay!r}, expected the address for S{SERVER} and {ACCOUNT}")

    # Right-button drag over the page.
    before = set(desk.find_windows())
    since = p.last_seq()
    start, end = (420, 330), (760, 450)
    points = [(gview[0] + start[0] + (end[0] - start[0]) * i // 12,
               gview[1] + start[1] + (end[1] - start[1]) * i // 12) for i in range(13)]
    desk.right_drag(points)

    def calls():
        names = [e.get("name") for e in p.events(kind="input", since=since)]
        return names if "Up" in names else None
    wait_until(calls, 10, "the jjssyyllUp call")
    time.sleep(0.5)
    got = p.events(kind="input", since=since)
    names = [e.get("name") for e in got]
    if names[0] != "Down" or names[-1] != "Up" or names.count("Down") != 1 or names.count("Up") != 1:
        raise RoadError(f"the drag made the calls {names}, expected one Down, Moves, one Up")
    if "Move" not in names:
        raise RoadError("the drag made no jjssyyllMove call")
    for e, want in ((got[0], start), (got[-1], end)):
        if (e["x"], e["y"]) != want:
            raise RoadError(f"jjssyyll{e['name']} got ({e['x']}, {e['y']}), expected {want}")
    # No context menu: no window came up over the game.
    popped = set(desk.find_windows()) - before
    if popped:
        raise RoadError(f"windows appeared during the right-button drag: {sorted(popped)}")
    t.shot("drag")

    # Reload button: the page asks for the new address through client://.
    since = p.last_seq()
    glayout = road.layout_of(game)
    desk.click(*road.centre(glayout["reload"], gview))
    t.beacon("game", since, 30, "the reloaded game page", lambda e: e.get("query", {}).get("reloaded") == "1")
    blank_then_game = [e["host"] for e in p.events(kind="request", since=since)]
    if f"s{SERVER}.vk.{p.domain}" not in blank_then_game:
        raise RoadError(f"the reload fetched {blank_then_game}")
    time.sleep(0.5)
    t.shot("reloaded")

    since = p.last_seq()
    t.back_to_list(gwin, since)
    time.sleep(0.5)
    t.shot("back-to-list")
    t.close()


def tray_icon(desk, timeout=10):
    """Screen centre of the launcher's tray icon in jwm's tray."""
    def probe():
        ids = desk.run("xdotool", "search", "--name", TRAY_TIP).stdout.split()
        for wid in ids:
            try:
                x, y, w, h = desk.geometry(int(wid))
            except RoadError:
                continue
            if w > 0 and h > 0 and y > desk.work_area()[3] - 5:
                return x + w // 2, y + h // 2
        return None
    return wait_until(probe, timeout, "the tray icon in the taskbar's tray")


def case_tray(t):
    desk = t.desk
    gwin, gview, game = t.login_and_enter()
    width = gwin[2]
    time.sleep(0.5)

    # Settings menu (195 from the right edge, top 10): "刷新", then "清理缓存".
    desk.click(gwin[0] + width - 195 + 28, gwin[1] + 10 + 9)
    time.sleep(0.5)
    desk.key("Down")
    desk.key("Down")
    desk.key("Return")

    def message_box():
        t.alive()
        boxes = [g for g in (desk.geometry(w) for w in desk.find_windows(name="ZenqoVarkon")) if g[2] < 700]
        return boxes or None
    wait_until(message_box, 15, "the cache-cleared message box")
    t.shot("cache-cleared")
    desk.key("Return")
    wait_until(lambda: not message_box() and True, 10, "the message box to close")

    # The close picture: 44 from the right edge, 34 x 26 at top 1.
    desk.click(gwin[0] + width - 44 + 17, gwin[1] + 1 + 13)
    t.wait_windows(desk.work_area()[2:], 0, 10, "the game window to hide into the tray", tolerance=2)
    icon = tray_icon(desk)
    t.shot("in-tray")
    desk.click(*icon, button=1)
    t.wait_windows(desk.work_area()[2:], 1, 10, "the game window back from the tray", tolerance=2)
    if t.windows_of_size(road.BACK_SIZE):
        raise RoadError("the login pair showed up while the game window came back")
    t.shot("from-tray")

    # To the tray again; "退出" of the tray menu quits the game, not the program.
    desk.click(gwin[0] + width - 44 + 17, gwin[1] + 1 + 13)
    t.wait_windows(desk.work_area()[2:], 0, 10, "the game window to hide again", tolerance=2)
    icon = tray_icon(desk)
    since = t.p.last_seq()
    desk.click(*icon, button=3)
    time.sleep(0.6)
    t.shot("tray-menu")
    # The menu holds "打开" and "退出"; the keyboard picks the second.
    desk.key("Down")
    desk.key("Down")
    desk.key("Return")
    t.beacon("login", since, 30, "the login page after quitting the game from the tray")
    t.wait_windows(road.BACK_SIZE, 2, 10, "the background and login windows back")
    try:
        tray_icon(desk, timeout=2)
        raise RoadError("the tray icon is still there after quitting the game")
    except RoadError as e:
        if "still there" in str(e):
            raise
    t.close()


def case_pair(t):
    desk = t.desk
    t.beacon("login", 0, 60, "the login page to load in the launcher")
    pair = t.wait_windows(road.BACK_SIZE, 2, 10, "the background and the login window")
    x, y = pair[0][:2]
    # The moon of the artwork (left part, outside the login window's browser and buttons).
    grab = (x + 215, y + 290)
    desk.move(*grab)
    time.sleep(0.1)
    desk.xdo("mousedown", 1)
    for step in range(1, 9):
        time.sleep(0.04)
        desk.move(grab[0] - 10 * step, grab[1] - 8 * step)
    time.sleep(0.1)
    desk.xdo("mouseup", 1)
    want = (x - 80, y - 64)

    def moved():
        t.alive()
        found = t.windows_of_size(road.BACK_SIZE)
        return found if len(found) == 2 and all(g[:2] == want for g in found) else None
    try:
        wait_until(moved, 10, f"both windows at {want}")
    except RoadError:
        raise RoadError(f"after the drag the pair is at {t.windows_of_size(road.BACK_SIZE)}, expected {want}") from None
    t.shot("dragged")

    # The login window's minimise button: both go, the taskbar button stays.
    x, y = want
    desk.click(x + road.LOGIN_MIN[0] + road.LOGIN_MIN[2] // 2, y + road.LOGIN_MIN[1] + road.LOGIN_MIN[3] // 2)
    t.wait_windows(road.BACK_SIZE, 0, 10, "the pair to minimise")
    t.shot("minimised")
    # jwm's taskbar button of the background window, at the left of the bar.
    work = desk.work_area()
    desk.click(60, work[1] + work[3] + road.TASKBAR_HEIGHT // 2)
    pair = t.wait_windows(road.BACK_SIZE, 2, 10, "both windows back from the taskbar")
    if pair[0][:2] != pair[1][:2]:
        raise RoadError(f"after the restore the windows are apart: {pair}")
    t.shot("restored")
    t.close()


def case_quiet(t):
    t.beacon("login", 0, 60, "the login page to load in the launcher")
    t.wait_windows(road.BACK_SIZE, 2, 10, "the background and the login window")
    time.sleep(1.0)   # what the engine says once the page is up
    t.shot("login")
    t.close()
    with open(t.log_path, errors="replace") as f:
        said = f.read()
    if said:
        raise RoadError(f"the launcher printed on the terminal:\n{said[-2000:]}")


# The environment of a case, over the desktop's: quiet runs without the
# compositing switch the other cases set, as a player's start has none.
CASE_ENV = {"quiet": {"WEBKIT_DISABLE_COMPOSITING_MODE": None}}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("launcher")
    ap.add_argument("case", choices=["road", "tray", "pair", "quiet"])
    ap.add_argument("--shots", default=None)
    args = ap.parse_args()
    shots = args.shots or tempfile.mkdtemp(prefix=f"zv-e2e-{args.case}-")
    os.makedirs(shots, exist_ok=True)
    cases = {"road": case_road, "tray": case_tray, "pair": case_pair, "quiet": case_quiet}
    return run_case(args.case, cases[args.case], args.launcher, shots, env=CASE_ENV.get(args.case))


def run_case(name, case, launcher, shots, setup=None, env=None):
    """Runs case(TLauncher) on a private desktop against the demo platform;
    setup(platform), when given, runs before the launcher starts; env changes
    the launcher's environment (a value None: not set). A failure leaves a
    picture of the screen. Returns the exit status."""
    try:
        with road.Platform() as platform, road.Desktop() as desk:
            if setup:
                setup(platform)
            t = TLauncher(platform, desk, os.path.abspath(launcher), shots, env)
            try:
                case(t)
            except RoadError:
                try:
                    t.shot("failure")
                except RoadError:
                    pass
                raise
            finally:
                t.stop()
    except RoadError as e:
        print(f"FAILED ({name}): {e}", file=sys.stderr)
        return 1
    print(f"passed: {name}")
    return 0


def main_for_cases(doc, label, cases, setup=None):
    """The command line of a file of cases: LAUNCHER CASE [--shots DIR]. label
    names the run and its screenshots' folder; setup(case), when given, is the
    case's set-up of the platform (or None)."""
    ap = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("launcher")
    ap.add_argument("case", choices=sorted(cases))
    ap.add_argument("--shots", default=None)
    args = ap.parse_args()
    name = f"{label} {args.case}".strip()
    shots = args.shots or tempfile.mkdtemp(prefix=f"zv-e2e-{name.replace(' ', '-')}-")
    os.makedirs(shots, exist_ok=True)
    return run_case(name, cases[args.case], args.launcher, shots, setup=setup(args.case) if setup else None)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""End-to-end tests of the Linux launcher against pages written the way other
sites write them, and against servers and engine processes that fail.

    real_pages.py <launcher> <case> [--shots DIR]

Cases:
  foreign   a login page in upper-case unquoted GB2312 markup: a form submit,
            a TARGET=_blank link, window.open, a script location change and a
            link inside an iframe each open the game window of their server;
            an XHR login that writes the account into an input added late and
            enters a server by script puts that account, not the phone number
            typed, into the payment address; window.open of a web address goes
            to the user's browser, file: addresses (window.open, TARGET=_blank)
            go nowhere, and the login page stays on screen throughout.
  gamepage  the game page: a TARGET=_blank payment link goes to the user's
            browser and the game stays; reloads asked by script (a submitted
            form and a script-clicked link aimed at client://loadgame|...; the
            engine refuses location.href and window.open with that address)
            reload the game; a right double-click gives jjssyyllDown, Up, Up; a right
            button released outside the page gives no Up and later moves over
            the page still call jjssyyllMove.
  failure   a slow login page shows the loading sign; an unreachable login
            page and an unreachable game page show the failure page, whose
            "重试" loads them once the server answers again.
  engine    the web process killed at the login page and at the game page: the
            page loads again by itself; killed three times within a minute,
            the game view shows the failure page and "重试" brings the game back.
Every wait has a time limit; exit code 0 when the case passed."""

import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import launcher_road  # noqa: E402
from launcher_road import road, RoadError, wait_until  # noqa: E402

PHONE = "13800138000"
GOLD = (0xf3, 0xd4, 0x88)
BUTTON_RED = (0xa0, 0x2e, 0x28)


# -- helpers ---------------------------------------------------------------
def colour_share(desk, rect, rgb, tolerance=40):
    """Share of the pixels in rect (x, y, w, h) of the screen within tolerance of rgb."""
    x, y, w, h = rect
    shot = os.path.join(desk.tmp, "region.png")
    desk.run("import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", shot, timeout=30)
    raw = subprocess.run(["convert", shot, "-depth", "8", "rgb:-"], capture_output=True, timeout=30).stdout
    if not raw:
        return 0.0
    near = 0
    for i in range(0, len(raw) - 2, 3):
        if abs(raw[i] - rgb[0]) + abs(raw[i + 1] - rgb[1]) + abs(raw[i + 2] - rgb[2]) <= tolerance:
            near += 1
    return near / (len(raw) // 3)


def login_view(t):
    back = t.wait_windows(road.BACK_SIZE, 2, 10, "the login pair")[0]
    return (back[0] + road.LOGIN_VIEW[0], back[1] + road.LOGIN_VIEW[1], road.LOGIN_VIEW[2], road.LOGIN_VIEW[3])


def game_view(t):
    work = t.desk.work_area()
    gwin = t.wait_windows(work[2:], 1, 15, "the maximised game window", tolerance=2)[0]
    return (gwin[0] + road.GAME_VIEW_OFFSET[0] + 2, gwin[1] + road.GAME_VIEW_OFFSET[1] + 2,
            gwin[2] - 2, gwin[3] - road.GAME_VIEW_OFFSET[1] - 2)


def centre_of(view):
    return view[0] + view[2] // 2, view[1] + view[3] // 2


def shows_failure_page(t, view):
    """The failure page: its red "重试" button and gold heading in the middle of the view."""
    cx, cy = centre_of(view)
    middle = (cx - 160, cy - 120, 320, 240)

    def probe():
        t.alive()
        return colour_share(t.desk, middle, BUTTON_RED, 60) > 0.02 and colour_share(t.desk, middle, GOLD, 60) > 0.005
    return wait_until(probe, 15, "the failure page in the view", interval=0.5)


def press_retry(t, view):
    """Keyboard: the page's one link gets the focus and is followed."""
    t.desk.click(view[0] + 8, view[1] + 8)
    time.sleep(0.3)
    t.desk.key("Tab")
    time.sleep(0.2)
    t.desk.key("Return")


def calls_since(p, since):
    """The page's script calls in the order the page made them (the reports
    themselves may arrive out of order)."""
    got = p.events(kind="input", since=since)
    return sorted(got, key=lambda e: int(e.get("query", {}).get("n", "0")))


def web_processes(t):
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                cmd = f.read()
        except (OSError, ValueError, IndexError):
            continue
        if parent == t.proc.pid and b"WebKitWebProcess" in cmd:
            found.append(int(entry))
    return found


def kill_web_processes(t):
    pids = wait_until(lambda: web_processes(t) or None, 10, "a web process of the launcher")
    for pid in pids:
        try:
            os.kill(pid, 9)
        except ProcessLookupError:
            pass
    return pids


def enter(t, view, layout, element, server, since, frame_layout=None):
    """Clicks an element of the login page (or of its iframe) and waits for the game page of server."""
    if frame_layout is not None:
        origin = (view[0] + layout["frame"][0], view[1] + layout["frame"][1])
        rect = frame_layout[element]
    else:
        origin, rect = view[:2], layout[element]
    t.desk.click(*road.centre(rect, origin))
    return t.beacon("game", since, 30, f"the game page of s{server} after {element}",
                    lambda e: e.get("server") == str(server))


def back_to_login(t, since):
    """Back to the list once the game page's title has settled (the back-to-list
    label moves along behind the title)."""
    t.p.wait_event(lambda e: "·" in e.get("title", ""), 10, "the game page's second title", since=since,
                   kind="title")
    time.sleep(0.3)
    gwin = t.wait_windows(t.desk.work_area()[2:], 1, 10, "the game window", tolerance=2)[0]
    t.back_to_list(gwin, t.p.last_seq())



# -- cases -------------------------------------------------------------------
def case_foreign(t):
    p, desk = t.p, t.desk
    login = t.beacon("login", 0, 60, "the foreign login page", lambda e: e.get("query", {}).get("style") == "foreign")
    frame = t.beacon("frame", 0, 20, "the iframe of the login page")
    view = login_view(t)
    layout = road.layout_of(login)
    frame_layout = road.layout_of(frame)
    time.sleep(0.5)
    t.shot("foreign-login")

    # Ways that must not leave the login page: a web address goes to the user's
    # browser, file: addresses go nowhere.
    since = p.last_seq()
    for element in ("open-pay", "open-file", "blank-file"):
        desk.click(*road.centre(layout[element], view[:2]))
        time.sleep(0.6)
    wait_until(lambda: [u for u in t.opened() if u.startswith("http://pay.")] or None, 10,
               "the payment page handed to the user's browser")
    strays = [u for u in t.opened() if not u.startswith("http")]
    if strays:
        raise RoadError(f"non-web addresses reached the desktop: {strays}")
    if t.windows_of_size(desk.work_area()[2:], 2) or not t.windows_of_size(road.BACK_SIZE):
        raise RoadError("the login page did not stay on screen")
    if [e for e in p.events(kind="beacon", since=since) if e.get("page") in ("login", "game")]:
        raise RoadError("a new-window request changed the page on screen")

    # Every way of entering a server.
    for element, server in (("enter-form", 3), ("enter-blank", 4), ("enter-open", 5), ("enter-script", 6),
                            ("enter-frame", 7)):
        since = p.last_seq()
        enter(t, view, layout, element, server, since, frame_layout if element == "enter-frame" else None)
        t.wait_windows(road.BACK_SIZE, 0, 10, "the login pair to hide")
        if element == "enter-blank":
            t.shot("entered-by-blank-link")
        back_to_login(t, since)
        login = t.beacon("login", since, 30, "the foreign login page again")
        frame = t.beacon("frame", since, 20, "the iframe again")
        view = login_view(t)
        time.sleep(0.5)

    # XHR login: the account the page holds when it navigates is the one paid into.
    desk.click(*road.centre(layout["username"], view[:2]))
    time.sleep(0.3)
    desk.type_text(PHONE)
    time.sleep(0.3)
    since = p.last_seq()
    desk.click(*road.centre(layout["xhr-login"], view[:2]))
    t.beacon("game", since, 30, "the game page of s8 after the XHR login", lambda e: e.get("server") == "8")
    gwin = t.wait_windows(desk.work_area()[2:], 1, 10, "the game window", tolerance=2)[0]
    opened_before = len(t.opened())
    desk.click(gwin[0] + gwin[2] - 364 + 29, gwin[1] + 10 + 9)
    pay = wait_until(lambda: t.opened()[opened_before:] or None, 10, "the pay address")[-1]
    if f"username=zq_{PHONE}" not in pay or "gameserver=S8" not in pay:
        raise RoadError(f"the pay link opened {pay!r}, expected S8 and the account zq_{PHONE} the page held")
    t.shot("xhr-login-game")


def case_gamepage(t):
    p, desk = t.p, t.desk
    gwin, gview, game = t.login_and_enter()
    layout = road.layout_of(game)
    time.sleep(0.5)

    # A TARGET=_blank payment link: the user's browser, the game stays.
    since = p.last_seq()
    opened_before = len(t.opened())
    desk.click(*road.centre(layout["pay-blank"], gview))
    wait_until(lambda: t.opened()[opened_before:] or None, 10, "the payment page in the user's browser")
    time.sleep(1.0)
    if [e for e in p.events(kind="request", since=since) if e["host"].startswith("s12.")]:
        raise RoadError("the TARGET=_blank link changed the game page")

    # Reloads asked by script.
    for element in ("reload-form", "reload-click"):
        since = p.last_seq()
        desk.click(*road.centre(layout[element], gview))
        game = t.beacon("game", since, 30, f"the game reloaded by {element}",
                        lambda e: e.get("query", {}).get("reloaded") == "1")
        layout = road.layout_of(game)
        time.sleep(0.5)

    # Right double-click: Down, Up, Up.
    point = (gview[0] + 500, gview[1] + 300)
    desk.move(point[0] - 3, point[1] - 3)
    desk.move(*point)
    time.sleep(0.2)
    since = p.last_seq()
    desk.xdo("click", "--repeat", 2, "--delay", 80, 3)
    wait_until(lambda: len([e for e in p.events(kind="input", since=since) if e.get("name") == "Up"]) >= 2 or None,
               10, "two jjssyyllUp calls")
    time.sleep(0.5)
    names = [e.get("name") for e in calls_since(p, since)]
    if names != ["Down", "Up", "Up"]:
        raise RoadError(f"a right double-click made the calls {names}, expected Down, Up, Up")

    # Released outside the page (over the title bar): no Up; moves over the page still call Move.
    since = p.last_seq()
    desk.move(point[0] - 2, point[1])
    time.sleep(0.1)
    desk.xdo("mousedown", 3)
    for step in range(1, 6):
        time.sleep(0.05)
        desk.move(point[0], point[1] - step * 60)
    outside = (gwin[0] + 600, gwin[1] + 30)
    desk.move(*outside)
    time.sleep(0.1)
    desk.xdo("mouseup", 3)
    time.sleep(0.5)
    for step in range(1, 6):
        time.sleep(0.06)
        desk.move(point[0] + step * 20, point[1])
    time.sleep(0.8)
    got = calls_since(p, since)
    names = [e.get("name") for e in got]
    if "Up" in names:
        raise RoadError(f"a release outside the page made the calls {names}, with an Up")
    if any(e["x"] > 60000 or e["y"] > 60000 for e in got):
        raise RoadError(f"a coordinate outside the page reached the page: {got}")
    moves_after = [e for e in got if e.get("name") == "Move" and e["y"] == point[1] - gview[1]
                   and e["x"] > point[0] - gview[0]]
    if not moves_after:
        raise RoadError(f"moves over the page after the release outside made no jjssyyllMove: {names}")
    # A right press and release over the page ends it.
    since = p.last_seq()
    desk.xdo("click", 3)
    wait_until(lambda: [e for e in p.events(kind="input", since=since) if e.get("name") == "Up"] or None, 10,
               "the jjssyyllUp that ends it")
    t.shot("game-after-right-button")


def case_failure(t):
    p, desk = t.p, t.desk
    # Started with a slow login server (set before the launcher starts).
    time.sleep(1.5)
    view = login_view(t)
    cx, cy = centre_of(view)
    ring = (cx - 40, cy - 40, 80, 60)
    if colour_share(desk, ring, GOLD, 60) < 0.01:
        raise RoadError("no loading sign in the view while the login page loads")
    if p.events(kind="beacon"):
        raise RoadError("the login page loaded before the loading sign could be seen")
    t.shot("loading-sign")
    t.beacon("login", 0, 30, "the slow login page")
    p.post(f"/__delay?host=vk.{p.domain}&seconds=0")
    time.sleep(0.8)
    if colour_share(desk, ring, GOLD, 30) > 0.05:
        raise RoadError("the loading sign stayed over the loaded page")

    # The game server takes connections and answers nothing.
    p.post(f"/__break?host=s12.vk.{p.domain}&on=1")
    since = p.last_seq()
    layout = road.layout_of(t.beacon("login", 0, 5, "the login page"))
    desk.click(*road.centre(layout["server-12"], view[:2]))
    t.p.wait_event(lambda e: e["host"].startswith("s12."), 30, "the dropped game request", since=since, kind="dropped")
    gview = game_view(t)
    shows_failure_page(t, gview)
    time.sleep(0.5)
    t.shot("game-failure-page")
    p.post(f"/__break?host=s12.vk.{p.domain}&on=0")
    since = p.last_seq()
    press_retry(t, gview)
    t.beacon("game", since, 30, "the game page after 重试", lambda e: e.get("server") == "12")

    # The login server gone when the player goes back to the list: the
    # reloaded login page is ours too, and 重试 brings it back.
    p.post(f"/__break?host=vk.{p.domain}&on=1")
    since = p.last_seq()
    gwin = t.wait_windows(desk.work_area()[2:], 1, 10, "the game window", tolerance=2)[0]
    runs = wait_until(lambda: (lambda r: r if len(r) >= 2 else None)(t.title_runs(gwin)), 10,
                      "the back-to-list label")
    desk.click((runs[-1][0] + runs[-1][1]) // 2, gwin[1] + road.TITLE_LABEL_TOP + 9)
    t.p.wait_event(lambda e: e["host"].startswith("vk."), 30, "the dropped login request", since=since,
                   kind="dropped")
    shows_failure_page(t, login_view(t))
    time.sleep(0.5)
    t.shot("login-failure-page")
    p.post(f"/__break?host=vk.{p.domain}&on=0")
    since = p.last_seq()
    press_retry(t, login_view(t))
    t.beacon("login", since, 30, "the login page after 重试")
    t.close()


def case_engine(t):
    p = t.p
    t.beacon("login", 0, 60, "the login page")
    since = p.last_seq()
    kill_web_processes(t)
    t.beacon("login", since, 6, "the login page loaded again after its engine process was killed")

    gwin, gview, game = t.login_and_enter()
    for round_ in (1, 2):
        since = p.last_seq()
        kill_web_processes(t)
        t.beacon("game", since, 10, f"the game page loaded again after kill {round_}",
                 lambda e: e.get("server") == "12")
        time.sleep(0.5)
    kill_web_processes(t)
    view = game_view(t)
    shows_failure_page(t, view)
    time.sleep(0.5)
    t.shot("engine-died-thrice")
    since = p.last_seq()
    press_retry(t, view)
    t.beacon("game", since, 30, "the game page after 重试", lambda e: e.get("server") == "12")

    # The diagnostics log tells the deaths and the failure page, with the
    # game page's address but never its query (the account's session).
    with open(os.path.join(t.home, "data", "Zenqo", "vk", "lander.log"), encoding="utf-8") as f:
        deaths = [line for line in f if "  page engine " in line]
    if not any(line.rstrip().endswith(", the page is loaded again") for line in deaths):
        raise RoadError(f"no reload after an engine death in the log: {deaths}")
    if not any("the third time within a minute: the failure page is shown" in line for line in deaths):
        raise RoadError(f"no failure page after three engine deaths in the log: {deaths}")
    if any("?" in line or "#" in line for line in deaths):
        raise RoadError(f"an address query in the log: {deaths}")


CASES = {"foreign": case_foreign, "gamepage": case_gamepage, "failure": case_failure, "engine": case_engine}
SETUP = {
    "foreign": lambda p: p.post("/__login?style=foreign"),
    "failure": lambda p: p.post(f"/__delay?host=vk.{p.domain}&seconds=4"),
}


def main():
    return launcher_road.main_for_cases(__doc__, "", CASES, setup=SETUP.get)


if __name__ == "__main__":
    sys.exit(main())

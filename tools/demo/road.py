"""The road through the launcher on the demo platform: where the launcher's
windows and views are, the launcher's environment and process, and the steps
from the login page to the game and back. Used by run-demo, the end-to-end
tests and the benchmark; the platform client and the desktop live in
platform_client.py and desktop.py. Standard library only."""

import json
import os
import signal
import subprocess
import time

from platform_client import Platform, RoadError, read_line, stop_process, wait_until  # noqa: F401
from desktop import JWM_CONFIG, SCREEN, TASKBAR_HEIGHT, Desktop  # noqa: F401

# Layout of the launcher's windows (window coordinates).
BACK_SIZE = (1120, 530)
LOGIN_VIEW = (367, 97, 632, 368)          # left, top, width, height of the login browser
LOGIN_MIN = (986, 34, 24, 20)
LOGIN_CLOSE = (1010, 34, 26, 22)
TITLE_HEIGHT = 56
GAME_VIEW_OFFSET = (-2, 54)               # content panel of the game window
TITLE_LABEL_TOP = 10                      # page title and back-to-list label
TITLE_LABEL_LEFT = 43


# ---------------------------------------------------------------------------
def launcher_env(platform, desktop_env, home_root):
    """Environment for the launcher: the platform as its proxy, a private
    HOME and XDG folders under home_root (kept between runs)."""
    env = dict(desktop_env)
    folders = {"HOME": "home", "XDG_CONFIG_HOME": "config", "XDG_DATA_HOME": "data",
               "XDG_CACHE_HOME": "cache", "XDG_STATE_HOME": "state", "XDG_RUNTIME_DIR": "runtime"}
    for var, sub in folders.items():
        path = os.path.join(os.path.abspath(home_root), sub)
        os.makedirs(path, mode=0o700, exist_ok=True)
        env[var] = path
    os.chmod(env["XDG_RUNTIME_DIR"], 0o700)
    for var in ("http_proxy", "HTTP_PROXY"):
        env[var] = platform.proxy
    for var in ("no_proxy", "NO_PROXY"):
        env[var] = "localhost,127.0.0.1"
    for var in ("https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
        env.pop(var, None)
    env.setdefault("WEBKIT_DISABLE_COMPOSITING_MODE", "1")
    env["NO_AT_BRIDGE"] = "1"
    env["GDK_BACKEND"] = "x11"
    return env


def back_window_origin(work_area):
    """Where the background window lands: centred in the work area."""
    wx, wy, ww, wh = work_area
    return wx + (ww - BACK_SIZE[0]) // 2, wy + (wh - BACK_SIZE[1]) // 2


def layout_of(beacon):
    """The element rectangles a page sent with its load beacon."""
    try:
        return json.loads(beacon.get("query", {}).get("layout", "{}"))
    except ValueError:
        return {}


def centre(rect, origin):
    left, top, width, height = rect
    return origin[0] + left + width // 2, origin[1] + top + height // 2


def reports_point(event, page, x, y):
    """Whether a pointer report of the page is the one of a move to screen
    point (x, y). The engine also reports moves nobody made now (at the
    pointer's resting place, when a window under it appears or goes), and a
    report of those read as the answer to our move puts the view's origin
    wherever the pointer happened to be."""
    if event.get("page") != page or "x" not in event or "y" not in event:
        return False
    query = event.get("query", {})
    if "sx" not in query or "sy" not in query:
        return True               # a page that reports no screen position
    try:
        return int(query["sx"]) == x and int(query["sy"]) == y
    except ValueError:
        return False


def calibrate(platform, desktop, page, screen_point, fallback, timeout=4):
    """Screen position of a page's view: moves the pointer to screen_point
    (inside the view) and reads the page's own report of that move. Falls
    back to the expected origin when the page reports nothing."""
    x, y = screen_point
    desktop.move(x - 5, y - 5)
    time.sleep(0.15)              # pages report at most every 50 ms
    since = platform.last_seq()
    desktop.move(x, y)
    try:
        e = platform.wait_event(lambda e: reports_point(e, page, x, y), timeout,
                                f"a pointer report from the {page} page", since=since, kind="pointer")
    except RoadError:
        return fallback
    return x - e["x"], y - e["y"]


# ---------------------------------------------------------------------------
def stop_launcher(proc):
    """Ends a launcher started in its own session, and whatever is left of
    that session (its web processes)."""
    if proc is None:
        return
    try:
        os.killpg(proc.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        pass
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    proc.wait(timeout=5)



class TLauncherProcess:
    """One launcher started in its own session on a desktop, with a private
    HOME under home; its output goes to home/launcher.log. The waits below
    fail early, with the log's end, when the launcher has exited."""

    def __init__(self, platform, desk, launcher, home, shots, extra_env=None):
        self.p, self.desk, self.home, self.shots = platform, desk, home, shots
        os.makedirs(shots, exist_ok=True)
        env = launcher_env(platform, desk.env, home)
        for var, value in (extra_env or {}).items():   # None: not set at all
            if value is None:
                env.pop(var, None)
            else:
                env[var] = value
        self.log_path = os.path.join(home, "launcher.log")
        with open(self.log_path, "w") as log:
            self.proc = subprocess.Popen([launcher], env=env, stdout=log, stderr=subprocess.STDOUT,
                                         stdin=subprocess.DEVNULL, start_new_session=True)
        self.count = 0

    def stop(self):
        stop_launcher(self.proc)

    def alive(self):
        if self.proc.poll() is not None:
            with open(self.log_path, errors="replace") as f:
                tail = f.read()[-2000:]
            raise RoadError(f"the launcher exited with code {self.proc.returncode}; its output:\n{tail}")

    def shot(self, name):
        self.count += 1
        path = os.path.join(self.shots, f"{self.count:02d}-{name}.png")
        self.desk.screenshot(path)
        print(path, flush=True)

    def beacon(self, page, since, timeout, what, extra=lambda e: True):
        """The first load beacon of page after since that extra accepts."""
        def probe():
            self.alive()
            for e in self.p.events(kind="beacon", since=since):
                if e.get("page") == page and extra(e):
                    return e
            return None
        return wait_until(probe, timeout, what, interval=0.2)

    def windows_of_size(self, size, tolerance=0):
        found = []
        for wid in self.desk.find_windows(name="ZenqoVarkon"):
            try:
                g = self.desk.geometry(wid)
            except RoadError:
                continue
            if abs(g[2] - size[0]) <= tolerance and abs(g[3] - size[1]) <= tolerance:
                found.append(g)
        return found

    def wait_windows(self, size, count, timeout, what, tolerance=0):
        """Waits until exactly count launcher windows have that size."""
        def probe():
            self.alive()
            found = self.windows_of_size(size, tolerance)
            return (found or True) if len(found) == count else None
        return wait_until(probe, timeout, what, interval=0.2)

    def wait_window(self, size, timeout, what, tolerance=0):
        """Geometry of the first launcher window of that size."""
        def probe():
            self.alive()
            found = self.windows_of_size(size, tolerance)
            return found[0] if found else None
        return wait_until(probe, timeout, what, interval=0.2)


class TRoad:
    """The road through the launcher: login page, account, server, game page,
    right-button drag, reload, back to the list, close. play() raises
    RoadError at the first step that does not happen in time; screenshots
    (one per step) go to shots, each path printed on stdout."""

    def __init__(self, platform, desktop, launcher, home, shots, account="demo_player", server=12, log=None):
        self.platform, self.desk, self.launcher = platform, desktop, launcher
        self.say = log or (lambda text: None)
        self.home, self.shots, self.account, self.server = home, shots, account, server
        self.run = None

    def shot(self, name):
        self.run.shot(name)

    def wait_beacon(self, page, since, timeout, what, extra=lambda e: True):
        return self.run.beacon(page, since, timeout, what, extra)

    def window(self, size, timeout, what, tolerance=0):
        try:
            return self.run.wait_window(size, timeout, what, tolerance)
        except RoadError:
            return None

    def play(self):
        self.run = TLauncherProcess(self.platform, self.desk, self.launcher, self.home, self.shots)
        try:
            self.road()
        finally:
            self.run.stop()

    def road(self):
        p, desk = self.platform, self.desk
        work = desk.work_area()

        self.say("waiting for the login page")
        login = self.wait_beacon("login", 0, 60, "the login page to load in the launcher")
        found = self.window(BACK_SIZE, 10, "the background window")
        back = found[:2] if found else back_window_origin(work)
        if not found:
            self.say(f"background window not found by name; assuming it at {back}")
        time.sleep(0.8)
        self.shot("login")

        view = (back[0] + LOGIN_VIEW[0], back[1] + LOGIN_VIEW[1])
        view = calibrate(p, desk, "login", (view[0] + 300, view[1] + 340), view)
        layout = layout_of(login)
        for key in ("username", f"server-{self.server}"):
            if key not in layout:
                raise RoadError(f"the login page did not report the place of '{key}'")

        self.say(f"typing the account {self.account}")
        desk.click(*centre(layout["username"], view))
        time.sleep(0.3)
        desk.type_text(self.account)
        time.sleep(0.5)
        self.shot("account")

        self.say(f"choosing server s{self.server}")
        since = p.last_seq()
        desk.click(*centre(layout[f"server-{self.server}"], view))
        game = self.wait_beacon("game", since, 60, f"the game page of s{self.server}",
                                lambda e: e.get("server") == str(self.server))
        entered = [e for e in p.events(kind="request", since=since) if e["path"] == "/entergame_pc.php"]
        if not entered:
            raise RoadError("the game page loaded without going through the enter-game address")
        gwin = self.window(work[2:], 10, "the maximised game window", tolerance=4)
        gx, gy = gwin[:2] if gwin else work[:2]
        if not gwin:
            self.say(f"game window not found by size; assuming it at {(gx, gy)}")
        time.sleep(1.0)
        self.shot("game")

        gview = (gx + GAME_VIEW_OFFSET[0], gy + GAME_VIEW_OFFSET[1])
        gview = calibrate(p, desk, "game", (gx + 700, gy + 420), gview)

        self.say("right-button drag over the game page")
        since = p.last_seq()
        start, end = (420, 330), (760, 450)
        points = [(gview[0] + start[0] + (end[0] - start[0]) * i // 12,
                   gview[1] + start[1] + (end[1] - start[1]) * i // 12) for i in range(13)]
        desk.right_drag(points)

        def calls():
            got = [e for e in p.events(kind="input", since=since)]
            names = [e.get("name") for e in got]
            return got if "Down" in names and "Up" in names else None
        got = wait_until(calls, 10, "jjssyyllDown and jjssyyllUp calls in the game page")
        down = next(e for e in got if e.get("name") == "Down")
        if abs(down["x"] - start[0]) > 3 or abs(down["y"] - start[1]) > 3:
            raise RoadError(f"jjssyyllDown got ({down['x']}, {down['y']}), expected about {start}")
        if not any(e.get("name") == "Move" for e in got):
            raise RoadError("the drag made no jjssyyllMove call")
        time.sleep(0.4)
        self.shot("drag")

        self.say("reload button")
        since = p.last_seq()
        glayout = layout_of(game)
        if "reload" not in glayout:
            raise RoadError("the game page did not report the place of its reload button")
        desk.click(*centre(glayout["reload"], gview))
        self.wait_beacon("game", since, 30, "the reloaded game page", lambda e: e.get("query", {}).get("reloaded") == "1")
        p.wait_event(lambda e: e.get("page") == "game" and " · " in e.get("title", ""), 10,
                     "the reloaded game page's second title", since=since, kind="title")
        time.sleep(0.3)          # the title bar paints the new title
        self.shot("reloaded")

        self.say("back to the server list")
        since = p.last_seq()
        strip_left = gx + TITLE_LABEL_LEFT
        runs = desk.bright_runs(strip_left, gy + TITLE_LABEL_TOP, 540, 18)
        if len(runs) < 2:
            raise RoadError(f"could not find the page title and the back-to-list label in the title bar ({runs})")
        left, right = runs[-1]
        desk.click((left + right) // 2, gy + TITLE_LABEL_TOP + 9)
        self.wait_beacon("login", since, 30, "the login page after leaving the game")
        time.sleep(0.8)
        self.shot("back-to-list")

        self.say("closing the launcher")
        found = self.window(BACK_SIZE, 10, "the background window again")
        back = found[:2] if found else back
        desk.click(back[0] + LOGIN_CLOSE[0] + LOGIN_CLOSE[2] // 2,
                   back[1] + LOGIN_CLOSE[1] + LOGIN_CLOSE[3] // 2)
        try:
            self.run.proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise RoadError("the launcher did not end within 15 s after its close button") from None

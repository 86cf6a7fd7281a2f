"""Helpers to drive the launcher against the demo platform: the platform
process, an X desktop (Xvfb + jwm + xcompmgr), xdotool input, screenshots,
the windows' layout and the steps of the road from the login page to the game
and back. Used by run-demo and by the end-to-end tests. Standard library only."""

import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import http.client
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
PLATFORM_SCRIPT = os.path.join(HERE, "demo_platform.py")

# Layout of the launcher's windows (window coordinates).
BACK_SIZE = (1120, 530)
LOGIN_VIEW = (367, 97, 632, 368)          # left, top, width, height of the login browser
LOGIN_MIN = (986, 34, 24, 20)
LOGIN_CLOSE = (1010, 34, 26, 22)
TITLE_HEIGHT = 56
GAME_VIEW_OFFSET = (-2, 54)               # content panel of the game window
TITLE_LABEL_TOP = 10                      # page title and back-to-list label
TITLE_LABEL_LEFT = 43
SCREEN = (1366, 768)
TASKBAR_HEIGHT = 25


class RoadError(Exception):
    """A step of the road did not happen in time; the message says which."""


def wait_until(probe, timeout, what, interval=0.1):
    """Calls probe() until it returns something true; returns that value or
    raises RoadError after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise RoadError(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


def stop_process(proc, grace=5.0):
    """Ends a process this module started: SIGTERM, then SIGKILL after grace."""
    if proc is None or proc.poll() is not None:
        return
    try:
        proc.terminate()
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(timeout=grace)
    except ProcessLookupError:
        pass


def read_line(stream, timeout):
    """One line from a pipe, or None after timeout seconds."""
    ready, _, _ = select.select([stream], [], [], timeout)
    return stream.readline() if ready else None


# ---------------------------------------------------------------------------
class Platform:
    """The demo platform on a free loopback port."""

    def __init__(self, domain="zenqo.test", version=None, update_dir=None, verbose=False, start_timeout=20,
                 release_dir=None):
        self.domain = domain
        args = [sys.executable, PLATFORM_SCRIPT, "--port", "0", "--domain", domain]
        if version:
            args += ["--version", version]
        if update_dir:
            args += ["--update-dir", str(update_dir)]
        if release_dir:
            args += ["--release-dir", str(release_dir)]
        if verbose:
            args.append("--verbose")
        self.proc = subprocess.Popen(args, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
        line = read_line(self.proc.stdout, start_timeout)
        if not line or not line.startswith("PORT "):
            self.stop()
            raise RoadError(f"the demo platform did not start (first line: {line!r})")
        self.port = int(line.split()[1])
        self.proxy = f"http://127.0.0.1:{self.port}"

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        stop_process(self.proc)
        if self.proc.stdout:
            self.proc.stdout.close()

    def request(self, method, url, body=None, headers=None, timeout=10):
        """Sends one request. An absolute http:// address goes in proxy form
        (as the launcher sends it); a path goes in origin form to the loopback
        host. Returns (status, headers dict with lower-case names, body bytes)."""
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            conn.request(method, url, body=body, headers=headers or {})
            resp = conn.getresponse()
            data = resp.read()
            return resp.status, {k.lower(): v for k, v in resp.getheaders()}, data
        finally:
            conn.close()

    def get(self, url, **kw):
        return self.request("GET", url, **kw)

    def post(self, path, body=b""):
        status, _, data = self.request("POST", path, body=body)
        if status != 200:
            raise RoadError(f"POST {path} answered {status}")
        return json.loads(data or b"{}")

    def events(self, kind=None, since=0):
        q = {"since": str(since)}
        if kind:
            q["kind"] = kind
        status, _, data = self.get("/__events?" + urllib.parse.urlencode(q))
        if status != 200:
            raise RoadError(f"/__events answered {status}")
        return json.loads(data)

    def last_seq(self):
        events = self.events()
        return events[-1]["seq"] if events else 0

    def reset(self):
        self.post("/__reset")

    def wait_event(self, predicate, timeout, what, since=0, kind=None):
        def probe():
            for e in self.events(kind=kind, since=since):
                if predicate(e):
                    return e
            return None
        return wait_until(probe, timeout, what, interval=0.15)

    def url(self, host_label, path):
        return f"http://{host_label}.{self.domain}{path}"


# ---------------------------------------------------------------------------
JWM_CONFIG = """<?xml version="1.0"?>
<JWM>
  <Tray x="0" y="-1" height="{taskbar}" autohide="off">
    <TaskList maxwidth="220"/>
    <Dock/>
    <Clock format="%H:%M"/>
  </Tray>
  <WindowStyle>
    <Font>WenQuanYi Micro Hei-9</Font>
    <Foreground>#FFFFFF</Foreground><Background>#4a5570</Background><Opacity>1.0</Opacity>
    <Active><Foreground>#FFFFFF</Foreground><Background>#2a3a5e</Background><Opacity>1.0</Opacity></Active>
  </WindowStyle>
  <TrayStyle>
    <Font>WenQuanYi Micro Hei-9</Font>
    <Background>#1b2438</Background><Foreground>#FFFFFF</Foreground><Opacity>1.0</Opacity>
  </TrayStyle>
  <TaskListStyle list="all" group="false">
    <Font>WenQuanYi Micro Hei-9</Font>
    <Foreground>#FFFFFF</Foreground><Background>#1b2438</Background>
    <Active><Foreground>#FFFFFF</Foreground><Background>#3a4f7c</Background></Active>
  </TaskListStyle>
  <MenuStyle><Font>WenQuanYi Micro Hei-9</Font><Opacity>1.0</Opacity></MenuStyle>
  <Desktops width="1" height="1"><Background type="gradient">#3c6e8f:#1d3347</Background></Desktops>
  <FocusModel>click</FocusModel>
  <SnapMode distance="0">none</SnapMode>
</JWM>
"""


class Desktop:
    """A private X display: Xvfb, jwm with a bottom taskbar and a tray, and
    xcompmgr for real alpha blending when it is installed."""

    def __init__(self, size=SCREEN, start_timeout=20):
        self.procs = []
        self.tmp = tempfile.mkdtemp(prefix="zv-desktop-")
        for tool in ("Xvfb", "jwm", "xdotool"):
            if not shutil.which(tool):
                raise RoadError(f"{tool} is missing (apt-get install xvfb jwm xdotool)")
        rfd, wfd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", f"{size[0]}x{size[1]}x24",
                                 "-nolisten", "tcp", "-noreset"], pass_fds=(wfd,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(wfd)
        self.procs.append(xvfb)
        with os.fdopen(rfd) as r:
            number = read_line(r, start_timeout)
        if not number or not number.strip().isdigit():
            self.stop()
            raise RoadError("Xvfb did not start")
        self.display = ":" + number.strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("WAYLAND_DISPLAY", None)
        config = os.path.join(self.tmp, "jwmrc")
        with open(config, "w") as f:
            f.write(JWM_CONFIG.format(taskbar=TASKBAR_HEIGHT))
        if shutil.which("xcompmgr"):
            self.procs.append(subprocess.Popen(["xcompmgr", "-n"], env=self.env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.procs.append(subprocess.Popen(["jwm", "-f", config], env=self.env,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_until(lambda: self.work_area()[3] < size[1], start_timeout, "jwm to reserve its taskbar")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        for proc in reversed(self.procs):
            stop_process(proc)
        self.procs = []
        shutil.rmtree(self.tmp, ignore_errors=True)

    def run(self, *args, timeout=15):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True, timeout=timeout)

    def work_area(self):
        out = self.run("xprop", "-root", "_NET_WORKAREA").stdout if shutil.which("xprop") else ""
        if "=" in out:
            numbers = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()[:4]]
            if len(numbers) == 4:
                return tuple(numbers)
        return (0, 0, SCREEN[0], SCREEN[1])

    # -- xdotool --------------------------------------------------------
    def xdo(self, *args):
        result = self.run("xdotool", *[str(a) for a in args])
        if result.returncode != 0:
            raise RoadError(f"xdotool {' '.join(map(str, args))} failed: {result.stderr.strip()}")
        return result.stdout

    def move(self, x, y):
        self.xdo("mousemove", "--sync", int(x), int(y))

    def click(self, x, y, button=1):
        self.move(x, y)
        time.sleep(0.05)
        self.xdo("click", button)

    def right_drag(self, points, step_delay=0.04):
        """Presses the right button at the first point, moves through the
        others and releases it at the last one."""
        self.move(*points[0])
        time.sleep(0.05)
        self.xdo("mousedown", 3)
        for p in points[1:]:
            time.sleep(step_delay)
            self.move(*p)
        time.sleep(step_delay)
        self.xdo("mouseup", 3)

    def type_text(self, text, delay_ms=40):
        self.xdo("type", "--delay", delay_ms, text)

    def key(self, name):
        self.xdo("key", name)

    def find_windows(self, name=None, pid=None, visible=True):
        args = ["search"]
        if visible:
            args.append("--onlyvisible")
        if pid is not None:
            args += ["--pid", pid]
        if name is not None:
            args += ["--name", name]
        elif pid is None:
            args += ["--name", "."]
        result = self.run("xdotool", *map(str, args))
        return [int(w) for w in result.stdout.split()]

    def geometry(self, wid):
        out = self.xdo("getwindowgeometry", "--shell", wid)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def window_of_size(self, name, width, height, tolerance=0):
        """Geometry of the first visible window called name with that size."""
        for wid in self.find_windows(name=name):
            try:
                g = self.geometry(wid)
            except RoadError:
                continue
            if abs(g[2] - width) <= tolerance and abs(g[3] - height) <= tolerance:
                return g
        return None

    def screenshot(self, path):
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        result = self.run("import", "-window", "root", path, timeout=30)
        if result.returncode != 0:
            raise RoadError(f"screenshot {path} failed: {result.stderr.strip()}")
        return path

    def bright_runs(self, x, y, width, height, threshold=80, gap=8):
        """Horizontal extents [(left, right), ...] of bright (white text)
        columns in a strip of the screen; runs closer than gap pixels merge."""
        shot = os.path.join(self.tmp, "strip.png")
        self.run("import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", shot, timeout=30)
        out = self.run("convert", shot, "-colorspace", "gray", "-threshold", f"{threshold}%",
                       "-scale", f"{width}x1!", "-depth", "8", "txt:-", timeout=30).stdout
        lit = []
        for line in out.splitlines():
            if line.startswith("#") or ":" not in line:
                continue
            pos, rest = line.split(":", 1)
            col = int(pos.split(",")[0])
            if "gray(0)" not in rest and "#000000" not in rest:
                lit.append(col)
        runs = []
        for col in lit:
            if runs and col - runs[-1][1] <= gap:
                runs[-1][1] = col
            else:
                runs.append([col, col])
        return [(x + a, x + b) for a, b in runs]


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


def calibrate(platform, desktop, page, screen_point, fallback, timeout=4):
    """Screen position of a page's view: moves the pointer to screen_point
    (inside the view) and reads the page's own pointer report. Falls back to
    the expected origin when the page reports nothing."""
    x, y = screen_point
    desktop.move(x - 5, y - 5)
    time.sleep(0.15)              # pages report at most every 50 ms
    since = platform.last_seq()
    desktop.move(x, y)
    try:
        e = platform.wait_event(lambda e: e.get("page") == page and "x" in e and "y" in e, timeout,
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


class TRoad:
    """The road through the launcher: login page, account, server, game page,
    right-button drag, reload, back to the list, close. play() raises
    RoadError at the first step that does not happen in time; screenshots
    (one per step) go to shots, each path printed on stdout."""

    def __init__(self, platform, desktop, launcher, home, shots, account="demo_player", server=12, log=None):
        self.platform, self.desk, self.launcher = platform, desktop, launcher
        self.say = log or (lambda text: None)
        self.home, self.shots, self.account, self.server = home, shots, account, server
        self.proc = None
        self.count = 0

    def shot(self, name):
        self.count += 1
        path = os.path.join(self.shots, f"{self.count:02d}-{name}.png")
        self.desk.screenshot(path)
        print(path, flush=True)

    def alive(self):
        if self.proc.poll() is not None:
            raise RoadError(f"the launcher exited with code {self.proc.returncode} "
                                 f"(its output: {os.path.join(self.home, 'launcher.log')})")

    def wait_beacon(self, page, since, timeout, what, extra=lambda e: True):
        def probe():
            self.alive()
            for e in self.platform.events(kind="beacon", since=since):
                if e.get("page") == page and extra(e):
                    return e
            return None
        return wait_until(probe, timeout, what, interval=0.2)

    def window(self, size, timeout, what, tolerance=0):
        def probe():
            self.alive()
            return self.desk.window_of_size("ZenqoVarkon", size[0], size[1], tolerance)
        try:
            return wait_until(probe, timeout, what, interval=0.2)
        except RoadError:
            return None

    def play(self):
        env = launcher_env(self.platform, self.desk.env, self.home)
        os.makedirs(self.shots, exist_ok=True)
        log = open(os.path.join(self.home, "launcher.log"), "w")
        self.proc = subprocess.Popen([self.launcher], env=env, stdout=log, stderr=subprocess.STDOUT,
                                     stdin=subprocess.DEVNULL, start_new_session=True)
        log.close()
        try:
            self.road()
        finally:
            stop_launcher(self.proc)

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
        time.sleep(3.5)          # the page's second title arrives after 3 s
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
            self.proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise RoadError("the launcher did not end within 15 s after its close button") from None

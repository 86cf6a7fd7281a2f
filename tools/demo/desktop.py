"""A private X desktop for driving the launcher: Xvfb, jwm with a taskbar and
a tray, xcompmgr, xdotool input, window lookup and screenshots. Standard
library only."""

import os
import shutil
import subprocess
import tempfile
import time

from platform_client import RoadError, read_line, stop_process, wait_until

SCREEN = (1366, 768)
TASKBAR_HEIGHT = 25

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

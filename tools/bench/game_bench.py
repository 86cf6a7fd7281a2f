"""The game page in the benchmark: a sprite scene on a real game engine
(PixiJS from npm, pinned in tools/bench/engine/package-lock.json, installed
under build/bench/engine by this step), served by the demo platform as the
game page of server s12.

  * game_run: one contender with the game running. The launcher gets there by
    the real road (login page, a click on the server link, the game window);
    chromium --app and the engine alone open the same game address. Figures:
    frames per second over the page's own 10 s count after its warm-up, CPU
    seconds of the whole tree per frame over that count, PSS of the tree with
    the game still running, the renderer the engine picked and the viewport.
  * soak_run: hours of play in a few minutes, on a desktop with a tray: the
    game page reloaded through the reload protocol and the game window hidden
    to the tray and restored, round after round; PSS of the tree and the GUI
    process's open file descriptors after the tenth and after the last round.
"""
import json
import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

import run_bench as rb

ENGINE_SOURCE = Path(__file__).resolve().parent / "engine"
SERVER = 12
FORMS = ("auto", "canvas")
GAME_TIMEOUT = 60.0
SCREEN = (1366, 768)
VIEWPORT = (1370, 690)          # the launcher's game view on this screen with a 25 px taskbar; the others get the same
CHROMIUM_APP_TOP = 56           # chromium's own title bar above the page in --app mode
BACK_SIZE = (1120, 530)
LOGIN_VIEW = (367, 97)          # the login browser's corner in the background window
CLOSE_PICTURE = (44 - 17, 14)   # the game window's close picture: from its right edge, from its top
TRAY_TIP = "单击左键或右键"
SETTLE_SECONDS = 10.0           # PSS readings of the soak: the lowest over this time
GAME_PSS_SECONDS = 4.0          # PSS readings with the game running: the lowest over this time


def log(msg):
    print(f"[bench] {msg}", flush=True)


# --- the engine ---------------------------------------------------------------

def install_engine(out_dir):
    """npm ci of the pinned engine into out_dir/engine; returns the folder
    that holds pixi.min.js. Skipped when the installed version is the pinned one."""
    target = out_dir / "engine"
    lock = json.loads((ENGINE_SOURCE / "package-lock.json").read_text())
    pinned = lock["packages"]["node_modules/pixi.js"]["version"]
    dist = target / "node_modules" / "pixi.js" / "dist"
    installed = target / "node_modules" / "pixi.js" / "package.json"
    if installed.exists() and json.loads(installed.read_text()).get("version") == pinned and (dist / "pixi.min.js").exists():
        return dist
    target.mkdir(parents=True, exist_ok=True)
    for name in ("package.json", "package-lock.json"):
        shutil.copy(ENGINE_SOURCE / name, target / name)
    log(f"installing pixi.js {pinned} from npm into {target}")
    subprocess.run(["npm", "ci", "--ignore-scripts", "--no-audit", "--no-fund", "--loglevel=error"],
                   cwd=target, check=True, timeout=600)
    if not (dist / "pixi.min.js").exists():
        raise RuntimeError(f"npm ci left no {dist / 'pixi.min.js'}")
    return dist


def game_url(demo):
    return f"http://s{SERVER}.vk.{demo.domain}/game.php?server={SERVER}&sid={SERVER}&refer=rerov_tg_zhuanti"


# --- driving the launcher -------------------------------------------------------

def start_window_manager(display):
    """jwm with its taskbar and tray (the demo's desktop, without a compositor).
    It draws no title or border on any window: the launcher's game window has
    none, and the others' pages get the same viewport (the window manager
    would take its decorations out of theirs)."""
    import road
    config = Path(tempfile.mkdtemp(prefix="zv-bench-jwm.")) / "jwmrc"
    undecorated = "<Group><Option>notitle</Option><Option>noborder</Option></Group>\n  <FocusModel>"
    config.write_text(road.JWM_CONFIG.format(taskbar=road.TASKBAR_HEIGHT).replace("<FocusModel>", undecorated))
    proc = subprocess.Popen(["jwm", "-f", str(config)], env=dict(os.environ, DISPLAY=display),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pointer = Pointer(display)
    wait_for(lambda: work_area(pointer)[3] < SCREEN[1], 20, "jwm to reserve its taskbar", proc)
    return proc


def work_area(pointer):
    out = subprocess.run(["xprop", "-root", "_NET_WORKAREA"], env=pointer.env, capture_output=True, text=True).stdout
    if "=" in out:
        numbers = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()[:4]]
        if len(numbers) == 4:
            return tuple(numbers)
    return (0, 0) + SCREEN


class Pointer:
    """xdotool on one display."""

    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)

    def run(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True, timeout=15)

    def move(self, x, y):
        self.run("mousemove", int(x), int(y))

    def click(self, x, y, button=1):
        self.move(x, y)
        time.sleep(0.05)
        self.run("click", button)

    def windows(self, name):
        out = self.run("search", "--onlyvisible", "--name", name).stdout.split()
        found = []
        for wid in out:
            geo = self.run("getwindowgeometry", "--shell", wid).stdout
            values = dict(line.split("=", 1) for line in geo.split() if "=" in line)
            try:
                found.append((int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])))
            except (KeyError, ValueError):
                pass
        return found


def wait_for(probe, timeout, what, proc=None, interval=0.05):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = probe()
        if value:
            return value
        if proc is not None and proc.poll() is not None:
            raise RuntimeError(f"exited with {proc.returncode} while waiting for {what}")
        time.sleep(interval)
    raise RuntimeError(f"no {what} within {timeout:.0f} s")


def events_since(demo, since, kind=None):
    return [e for e in demo.events() if e["seq"] > since and (kind is None or e["kind"] == kind)]


def last_seq(demo):
    events = demo.events()
    return events[-1]["seq"] if events else 0


def beacon(demo, page, since, extra=lambda e: True):
    for e in events_since(demo, since, "beacon"):
        if e.get("page") == page and extra(e):
            return e
    return None


def view_origin(demo, pointer, page, guess, timeout=30):
    """Screen corner of a page's view, from the page's own pointer report;
    this also waits until the page takes input (it may paint and answer
    well after its load event on a busy machine)."""
    import road
    x, y = guess[0] + 300, guess[1] + 200
    deadline = time.time() + timeout
    while time.time() < deadline:
        since = last_seq(demo)
        pointer.move(x - 7, y - 7)
        time.sleep(0.1)
        pointer.move(x, y)
        until = time.time() + 0.5
        while time.time() < until:
            for e in events_since(demo, since, "pointer"):
                if road.reports_point(e, page, x, y):
                    return x - e["x"], y - e["y"]
            time.sleep(0.05)
    raise RuntimeError(f"the {page} page took no pointer input within {timeout:.0f} s")


def layout(event):
    try:
        return json.loads(event.get("query", {}).get("layout", "{}"))
    except ValueError:
        return {}


def centre(rect, origin):
    return origin[0] + rect[0] + rect[2] // 2, origin[1] + rect[1] + rect[3] // 2


def enter_game(demo, pointer, proc, work_area):
    """From the loaded login page to the game page by a click on the server link."""
    login = wait_for(lambda: beacon(demo, "login", 0), rb.LOAD_TIMEOUT, "login page", proc)
    back = (work_area[0] + (work_area[2] - BACK_SIZE[0]) // 2, work_area[1] + (work_area[3] - BACK_SIZE[1]) // 2)
    origin = view_origin(demo, pointer, "login", (back[0] + LOGIN_VIEW[0], back[1] + LOGIN_VIEW[1]))
    rect = layout(login).get(f"server-{SERVER}")
    if not rect:
        raise RuntimeError("the login page did not report its server links")
    since = last_seq(demo)
    # A click that a busy machine lost is made again, as a player would. Every
    # server's game page is the same sprite scene, so a click that landed on a
    # neighbouring server link still measures the same page.
    def game():
        return beacon(demo, "game", since)

    def entered():
        return any(e.get("path") == "/entergame_pc.php" for e in events_since(demo, since, "request"))
    for _ in range(3):
        pointer.click(*centre(rect, origin))
        try:
            wait_for(lambda: entered() or game(), GAME_TIMEOUT / 4, "enter-game request", proc)
            break
        except RuntimeError:
            continue
    try:
        return wait_for(game, GAME_TIMEOUT, "game page through the road", proc)
    except RuntimeError as error:
        seen = [f"{e['kind']} {e.get('host', '')}{e.get('path', '')}" for e in events_since(demo, since)
                if e["kind"] != "pointer"]
        raise RuntimeError(f"{error} (after the click: {', '.join(seen[-8:]) or 'nothing'})") from None


# --- one run with the game --------------------------------------------------------

def count_frames(demo, root, proc, since, cpu):
    """Waits for the page's count window; CPU of the tree over it, PSS after it."""
    def event(kind):
        for e in events_since(demo, since):
            if e["kind"] == "game-error":
                raise RuntimeError(f"the game page failed: {e.get('query', {}).get('what')}")
            if e["kind"] == kind:
                return e
        return None
    wait_for(lambda: event("fps-start"), GAME_TIMEOUT, "start of the frame count", proc, interval=0.02)
    before = cpu.seconds()
    done = wait_for(lambda: event("fps"), GAME_TIMEOUT, "end of the frame count", proc, interval=0.02)
    spent = cpu.seconds() - before
    # The scene keeps running: its garbage comes and goes while the PSS is read.
    pss = rb.settled_pss_mb(root, seconds=GAME_PSS_SECONDS)
    q = done["query"]
    frames, seconds = int(q["frames"]), float(q["seconds"])
    return {"fps": frames / seconds, "cpu_per_frame": spent / max(frames, 1), "pss": pss,
            "renderer": q.get("renderer", "?"), "viewport": f"{q.get('vw')}x{q.get('vh')}"}


def game_run(kind, form, demo, display, binaries):
    demo.reset()
    demo.set_game_form(form)
    home = Path(tempfile.mkdtemp(prefix="zv-bench-game."))
    env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / ".local/share"),
               XDG_CONFIG_HOME=str(home / ".config"), XDG_CACHE_HOME=str(home / ".cache"), DISPLAY=display)
    env.pop("WAYLAND_DISPLAY", None)
    url = game_url(demo)
    if kind == "chromium":
        argv = rb.chromium_argv(demo, home, [f"--app={url}", f"--window-size={VIEWPORT[0]},{VIEWPORT[1] + CHROMIUM_APP_TOP}",
                                             "--window-position=0,0"])
    else:
        env.update(http_proxy=demo.proxy, no_proxy="localhost,127.0.0.1")
        if kind == "launcher":
            argv = [str(binaries["launcher"])]
        else:
            argv = [str(binaries["engine"]), url, "--game", "--size", f"{VIEWPORT[0]}x{VIEWPORT[1]}"]
    cpu = rb.CpuGroup(f"game-{kind}")
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True, preexec_fn=cpu.enter)
    cpu.watch(proc.pid)
    try:
        since = 0
        if kind == "launcher":
            pointer = Pointer(display)
            game = enter_game(demo, pointer, proc, work_area(pointer))
            since = game["seq"]
        return count_frames(demo, proc.pid, proc, since, cpu)
    finally:
        rb.kill_tree(proc.pid)
        proc.wait(timeout=10)
        cpu.close()
        shutil.rmtree(home, ignore_errors=True)


# --- hours of play ----------------------------------------------------------------

def fd_count(pid):
    try:
        return len(os.listdir(f"/proc/{pid}/fd"))
    except OSError:
        return -1


def process_name(pid):
    try:
        return Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return "?"


def soak_run(launcher, demo, rounds, curve_every=25):
    """Reload and tray rounds on a desktop with a tray (jwm); PSS per process every curve_every rounds."""
    import road   # the demo's desktop: Xvfb, jwm with a tray, a compositor
    demo.reset()
    demo.set_game_form("auto")
    home = Path(tempfile.mkdtemp(prefix="zv-bench-soak."))
    result = {"rounds": 0}
    with road.Desktop() as desk:
        env = road.launcher_env(demo, desk.env, str(home))
        if "WEBKIT_DISABLE_COMPOSITING_MODE" not in os.environ:
            env.pop("WEBKIT_DISABLE_COMPOSITING_MODE", None)
        pointer = Pointer(desk.display)
        work = desk.work_area()
        proc = subprocess.Popen([str(launcher)], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        try:
            game = enter_game(demo, pointer, proc, work)
            gwin = wait_for(lambda: [w for w in pointer.windows("ZenqoVarkon") if abs(w[2] - work[2]) <= 4],
                            10, "the game window", proc)[0]
            gview = view_origin(demo, pointer, "game", (gwin[0] - 2, gwin[1] + 54))
            reload_rect = layout(game).get("reload")
            if not reload_rect:
                raise RuntimeError("the game page did not report its reload link")
            close = (gwin[0] + gwin[2] - CLOSE_PICTURE[0], gwin[1] + CLOSE_PICTURE[1])

            def game_shown():
                return [w for w in pointer.windows("ZenqoVarkon") if abs(w[2] - work[2]) <= 4]

            def reload():
                since = last_seq(demo)
                pointer.click(*centre(reload_rect, gview))
                wait_for(lambda: beacon(demo, "game", since, lambda e: e.get("query", {}).get("reloaded") == "1"),
                         GAME_TIMEOUT, "the reloaded game page", proc)

            def tray_icon():
                for wid in pointer.run("search", "--name", TRAY_TIP).stdout.split():
                    geo = pointer.run("getwindowgeometry", "--shell", wid).stdout
                    v = dict(line.split("=", 1) for line in geo.split() if "=" in line)
                    if int(v.get("WIDTH", 0)) > 0 and int(v.get("Y", 0)) > work[3] - 5:
                        return int(v["X"]) + int(v["WIDTH"]) // 2, int(v["Y"]) + int(v["HEIGHT"]) // 2
                return None

            def sample():
                by_process = {}
                for pid in rb.process_tree(proc.pid):
                    name = process_name(pid) if pid != proc.pid else "GUI"
                    rollup = rb.rollup_kb(pid)
                    part = by_process.setdefault(name, {"pss": 0.0, "anon": 0.0, "file": 0.0, "shmem": 0.0})
                    for key, field in (("pss", "Pss"), ("anon", "Pss_Anon"), ("file", "Pss_File"), ("shmem", "Pss_Shmem")):
                        part[key] += rollup.get(field, 0) / 1024.0
                return {"pss": sum(p["pss"] for p in by_process.values()), "fds": fd_count(proc.pid),
                        "by_process": by_process}

            def settled_sample():
                # The game page's own garbage swings the page process by tens of MB
                # between two collections; the lowest reading over a few of its
                # cycles is what the tree keeps, the highest what it reaches.
                readings = []
                until = time.time() + SETTLE_SECONDS
                while time.time() < until:
                    readings.append(sample())
                    time.sleep(0.5)
                lowest = min(readings, key=lambda r: r["pss"])
                return dict(lowest, highest=max(r["pss"] for r in readings), readings=len(readings))

            started = time.time()
            for n in range(1, rounds + 1):
                reload()
                pointer.click(*close)
                wait_for(lambda: not game_shown(), 10, "the game window to hide into the tray", proc)
                pointer.click(*wait_for(tray_icon, 10, "the tray icon", proc))
                wait_for(game_shown, 10, "the game window back from the tray", proc)
                result["rounds"] = n
                if n == 10:
                    result["tenth"] = settled_sample()
                if n % curve_every == 0:
                    result.setdefault("curve", []).append(dict(settled_sample(), round=n))
                if n % 50 == 0:
                    log(f"soak: {n} rounds, {time.time() - started:.0f} s")
            result["last"] = settled_sample()
            reload()
            result["reload_works"] = True
            result["seconds"] = time.time() - started
        except RuntimeError as error:
            result["error"] = str(error)
            result["reload_works"] = False
        finally:
            rb.kill_tree(proc.pid)
            proc.wait(timeout=10)
            shutil.rmtree(home, ignore_errors=True)
    return result

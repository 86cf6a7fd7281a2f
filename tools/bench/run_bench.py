#!/usr/bin/env python3
"""Measures the Linux launcher against a browser's app mode and the engine alone.

Both go through the same demo platform (its HTTP proxy) with fresh profiles, in
alternating runs on one virtual display. Figures per run:
  load     seconds from process start to the login page's load beacon, as the
           demo platform records it (the same yardstick for both);
  pss      proportional set size of the whole process tree once the page has loaded (MB),
           the lowest of its readings over 2 s;
  cpu      CPU seconds of everything the program started over 20 s of idling, starting
           5 s after load (its control group, to the nanosecond);
  wakeups  context switches of the launcher's own GUI process over that idle window.
Then the game page (game_bench.py): frames per second, CPU per frame and PSS
with a sprite scene on a real game engine, in two forms; and hours of play
(reload and tray rounds). Plus the Windows executable's size and imported
DLLs, and the micro-benchmarks. Writes build/bench/report.md, report.json and
chart.png (bench_report.py).
"""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "demo"))
sys.path.insert(0, str(Path(__file__).resolve().parent))

LOGIN_PATH = "/game_tg/index.php?refer=rerov_tg_zhuanti"
IDLE_DELAY = 5.0
IDLE_WINDOW = 20.0
LOAD_TIMEOUT = 30.0
CLK_TCK = os.sysconf("SC_CLK_TCK")


def log(msg):
    print(f"[bench] {msg}", flush=True)


# --- process tree accounting ------------------------------------------------

def children_of(pid):
    kids = []
    task_dir = Path(f"/proc/{pid}/task")
    try:
        for task in task_dir.iterdir():
            try:
                kids += [int(c) for c in (task / "children").read_text().split()]
            except OSError:
                pass
    except OSError:
        pass
    return kids


def process_tree(root):
    seen, todo = [], [root]
    while todo:
        pid = todo.pop()
        if pid in seen or not Path(f"/proc/{pid}").exists():
            continue
        seen.append(pid)
        todo += children_of(pid)
    return seen


def rollup_kb(pid):
    """The fields of /proc/PID/smaps_rollup, in kB (empty when the process is gone)."""
    fields = {}
    try:
        for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines()[1:]:
            name, value = line.split(":", 1)
            fields[name] = int(value.split()[0])
    except (OSError, ValueError, IndexError):
        pass
    return fields


def pss_kb(pid):
    return rollup_kb(pid).get("Pss", 0)


def settled_pss_mb(root, seconds=2.0, every=0.2):
    """The lowest PSS of the tree over a few seconds (MB): a page's garbage comes
    and goes between two collections; what stays is the lowest reading."""
    readings = []
    until = time.time() + seconds
    while True:
        readings.append(sum(pss_kb(p) for p in process_tree(root)) / 1024.0)
        if time.time() >= until:
            return min(readings)
        time.sleep(every)


class CpuGroup:
    """CPU time of everything one command starts, to the nanosecond, processes
    and threads that already ended included: a control group the command enters
    before it runs (cgroup v1 cpuacct, else v2). Where neither can be made, the
    clock ticks of the live process tree (10 ms steps, ended threads lost)."""

    COUNTERS = ((Path("/sys/fs/cgroup/cpuacct"), "cpuacct.usage"),
                (Path("/sys/fs/cgroup/unified"), "cpu.stat"),
                (Path("/sys/fs/cgroup"), "cpu.stat"))

    def __init__(self, name):
        self.dir = self.counter = self.root = None
        for base, counter in self.COUNTERS:
            if not (base / "cgroup.procs").exists():
                continue
            folder = base / f"zv-bench-{name}-{os.getpid()}"
            try:
                folder.mkdir(exist_ok=True)
            except OSError:
                continue
            if (folder / counter).exists():
                self.dir, self.counter = folder, counter
                return
            folder.rmdir()

    def enter(self):
        """For Popen's preexec_fn: the child joins the group before it runs the command."""
        if self.dir:
            (self.dir / "cgroup.procs").write_text(str(os.getpid()))

    def watch(self, root):
        self.root = root

    def seconds(self):
        if self.dir:
            text = (self.dir / self.counter).read_text()
            if self.counter == "cpuacct.usage":
                return int(text) / 1e9
            usage = dict(line.split() for line in text.splitlines())
            return int(usage["usage_usec"]) / 1e6
        return sum(cpu_ticks(p) for p in process_tree(self.root)) / CLK_TCK

    def close(self):
        if not self.dir:
            return
        for _ in range(50):   # the killed tree leaves the group as its processes are reaped
            try:
                self.dir.rmdir()
                return
            except OSError:
                time.sleep(0.1)


def cpu_ticks(pid):
    try:
        fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
        # utime, stime, cutime, cstime: fields 14..17 of stat (index 11..14 after the name)
        return sum(int(f) for f in fields[11:15])
    except (OSError, IndexError, ValueError):
        return 0


def context_switches(pid):
    total = 0
    try:
        for line in Path(f"/proc/{pid}/status").read_text().splitlines():
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                total += int(line.split()[1])
    except OSError:
        pass
    return total


# --- the demo platform --------------------------------------------------------

class DemoPlatform:
    def __init__(self, domain, engine_dir=None):
        self.domain = domain
        extra = ["--engine-dir", str(engine_dir)] if engine_dir else []
        self.proc = subprocess.Popen(
            [sys.executable, str(ROOT / "tools" / "demo" / "demo_platform.py"), "--port", "0", "--domain", domain]
            + extra, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.proc.stdout.readline().split()
        if len(line) != 2 or line[0] != "PORT":
            raise RuntimeError("the demo platform did not start")
        self.port = int(line[1])

    @property
    def proxy(self):
        return f"http://127.0.0.1:{self.port}"

    @property
    def login_url(self):
        return f"http://vk.{self.domain}{LOGIN_PATH}"

    def events(self):
        with urllib.request.urlopen(f"{self.proxy}/__events", timeout=5) as r:
            return json.load(r)

    def reset(self):
        req = urllib.request.Request(f"{self.proxy}/__reset", data=b"", method="POST")
        urllib.request.urlopen(req, timeout=5).read()

    def set_game_form(self, form):
        """The game page runs on the game engine in this form (see sprite_page.py)."""
        req = urllib.request.Request(f"{self.proxy}/__game?form={form}", data=b"", method="POST")
        urllib.request.urlopen(req, timeout=5).read()

    def login_beacon_time(self):
        for e in self.events():
            if e.get("kind") == "beacon" and e.get("page") == "login":
                return float(e["time"])
        return None

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=5)


# --- one measured run ---------------------------------------------------------

def kill_tree(root):
    for pid in reversed(process_tree(root)):
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass


def measure(name, argv, env, demo, idle=True):
    demo.reset()
    cpu = CpuGroup(name.replace(" ", "-"))
    start = time.time()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True, preexec_fn=cpu.enter)
    cpu.watch(proc.pid)
    try:
        loaded = None
        while time.time() - start < LOAD_TIMEOUT:
            loaded = demo.login_beacon_time()
            if loaded is not None:
                break
            if proc.poll() is not None:
                raise RuntimeError(f"{name} exited with {proc.returncode} before the page loaded")
            time.sleep(0.02)
        if loaded is None:
            raise RuntimeError(f"{name}: no load beacon within {LOAD_TIMEOUT:.0f} s")
        load = loaded - start
        time.sleep(0.5)  # let the tree settle after the load event before sampling memory
        result = {"load": load, "pss": settled_pss_mb(proc.pid)}
        if idle:
            time.sleep(max(0.0, IDLE_DELAY - (time.time() - loaded)))
            before = cpu.seconds()
            switches_before = context_switches(proc.pid)
            time.sleep(IDLE_WINDOW)
            result["cpu"] = cpu.seconds() - before
            result["wakeups"] = (context_switches(proc.pid) - switches_before) / IDLE_WINDOW
        return result
    finally:
        kill_tree(proc.pid)
        proc.wait(timeout=10)
        cpu.close()


def webkit_run(name, argv, demo, display, idle):
    """A WebKit program (the launcher, or the engine alone) in a fresh home, through the demo proxy."""
    home = Path(tempfile.mkdtemp(prefix="zv-bench-home."))
    env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / ".local/share"),
               XDG_CONFIG_HOME=str(home / ".config"), XDG_CACHE_HOME=str(home / ".cache"),
               DISPLAY=display, http_proxy=demo.proxy, no_proxy="localhost,127.0.0.1")
    env.pop("WAYLAND_DISPLAY", None)
    try:
        return measure(name, argv, env, demo, idle)
    finally:
        shutil.rmtree(home, ignore_errors=True)


def launcher_run(binary, demo, display, idle):
    return webkit_run("launcher", [str(binary)], demo, display, idle)


def engine_run(binary, demo, display, idle):
    """The engine alone: one bare web view of the same page."""
    return webkit_run("engine alone", [str(binary), demo.login_url], demo, display, idle)


def chromium_argv(demo, profile, extra):
    argv = ["chromium", *extra, f"--user-data-dir={profile}",
            f"--proxy-server={demo.proxy}", "--no-first-run", "--no-default-browser-check",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-quic", "--password-store=basic"]
    if os.geteuid() == 0:
        argv.append("--no-sandbox")
    return argv


def chromium_run(demo, display, idle):
    profile = Path(tempfile.mkdtemp(prefix="zv-bench-chromium."))
    env = dict(os.environ, DISPLAY=display, HOME=str(profile))
    env.pop("WAYLAND_DISPLAY", None)
    argv = chromium_argv(demo, profile, [f"--app={demo.login_url}"])
    try:
        return measure("chromium", argv, env, demo, idle)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


# --- the Windows executable ---------------------------------------------------

def windows_figures(exe):
    if not exe.exists():
        return None
    out = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", str(exe)], capture_output=True, text=True).stdout
    dlls = sorted({l.split()[-1].lower() for l in out.splitlines() if "DLL Name:" in l})
    return {"size": exe.stat().st_size, "dlls": dlls}


def micro_benchmarks(build):
    """CPU time per operation of each micro-benchmark: the lowest of five
    repetitions (whatever else the machine does can only add to it)."""
    exe = build / "linux" / "tests" / "zv_micro_bench"
    if not exe.exists():
        return None
    out = subprocess.run([str(exe), "--benchmark_format=json", "--benchmark_min_time=0.2",
                          "--benchmark_repetitions=5"], capture_output=True, text=True, timeout=600)
    if out.returncode != 0:
        raise RuntimeError("micro-benchmarks failed:\n" + out.stderr)
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    best = {}
    for b in json.loads(out.stdout)["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration":
            continue
        unit = scale[b.get("time_unit", "ns")]
        name = b.get("run_name", b["name"])
        ns, real_ns = b["cpu_time"] * unit, b["real_time"] * unit
        if name not in best or ns < best[name]["ns"]:
            best[name] = {"name": name, "ns": ns, "real_ns": real_ns}
    return list(best.values())


def start_display():
    """A private Xvfb on a display number it picks itself (-displayfd)."""
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1366x768x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number.isdigit():
        stop_display(proc)
        raise RuntimeError("could not start Xvfb")
    return proc, f":{number}"


def stop_display(proc):
    # A terminated Xvfb removes its lock file; a killed one would leave it behind.
    proc.terminate()
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def soak_only(binary, args):
    import game_bench
    demo = DemoPlatform(args.domain, game_bench.install_engine(args.build / "bench"))
    try:
        soak = game_bench.soak_run(binary, demo, args.soak_rounds, args.soak_curve_every)
    finally:
        demo.stop()
    if "error" in soak:
        log(f"soak stopped after {soak['rounds']} rounds: {soak['error']}")
    for point in [dict(soak.get("tenth", {}), round=10)] + soak.get("curve", []) + [dict(soak.get("last", {}), round="last")]:
        if "pss" in point:
            per = ", ".join(f"{k} {v['pss']:.1f} (anon {v['anon']:.1f}, file {v['file']:.1f}, shmem {v['shmem']:.1f})"
                            for k, v in sorted(point["by_process"].items()))
            log(f"round {point['round']}: PSS {point['pss']:.1f} MB ({per}), {point['fds']} descriptors")
    return 0 if soak.get("reload_works") else 1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", type=Path)
    ap.add_argument("--runs", type=int, default=5, help="alternating start-up runs")
    ap.add_argument("--game-runs", type=int, default=3, help="alternating runs of the game page, per form")
    ap.add_argument("--soak-rounds", type=int, default=200, help="reload and tray rounds (0: none)")
    ap.add_argument("--domain", default="zenqo.test")
    ap.add_argument("--no-idle", action="store_true", help="skip the 20 s idle measurement")
    ap.add_argument("--soak-only", action="store_true",
                    help="only the reload and tray rounds, PSS per process along the way; leaves the report alone")
    ap.add_argument("--soak-curve-every", type=int, default=25, help="rounds between two PSS samples of the soak")
    args = ap.parse_args()
    import bench_report
    import game_bench
    binary = args.build / "linux" / "ZenqoVarkon"
    if args.soak_only:
        return soak_only(binary, args)
    bare = args.build / "linux" / "tests" / "zv_bare_engine_view"
    out_dir = args.build / "bench"
    meta = {"runs": args.runs, "game_runs": args.game_runs, "cores": os.cpu_count(),
            "load_before": " ".join(f"{v:.2f}" for v in os.getloadavg())}
    if bare.exists():
        meta["rendering"] = subprocess.run([str(bare), "--rendering"], capture_output=True, text=True,
                                           timeout=60).stdout.strip()
    micro = micro_benchmarks(args.build)   # first: nothing else of the bench runs yet
    engine_dir = game_bench.install_engine(out_dir)
    meta["engine_version"] = json.loads((engine_dir.parent / "package.json").read_text())["version"]
    xvfb, display = start_display()
    demo = DemoPlatform(args.domain, engine_dir)
    results = {"launcher": [], "chromium": [], "engine": []}
    runners = {"launcher": lambda idle: launcher_run(binary, demo, display, idle),
               "chromium": lambda idle: chromium_run(demo, display, idle),
               "engine": lambda idle: engine_run(bare, demo, display, idle)}
    if not bare.exists():
        log(f"{bare} is missing: no engine-alone figures")
        del runners["engine"]
    game = {form: {kind: [] for kind in runners} for form in game_bench.FORMS}
    soak = None
    wm = None
    try:
        for i in range(args.runs):
            for kind, run in runners.items():
                r = run(not args.no_idle)
                results[kind].append(r)
                log(f"run {i + 1} {kind}: " + ", ".join(f"{k} {v:.3f}" for k, v in r.items()))
        # The game runs and the soak on a desktop with a window manager and a tray.
        wm = game_bench.start_window_manager(display)
        binaries = {"launcher": binary, "engine": bare}
        for i in range(args.game_runs):
            for form in game_bench.FORMS:
                for kind in runners:
                    try:
                        r = game_bench.game_run(kind, form, demo, display, binaries)
                    except RuntimeError as error:
                        meta.setdefault("game_failures", []).append(f"run {i + 1} {form} {kind}: {error}")
                        log(f"game run {i + 1} {form} {kind} FAILED: {error}")
                        continue
                    game[form][kind].append(r)
                    log(f"game run {i + 1} {form} {kind}: fps {r['fps']:.1f}, CPU/frame {r['cpu_per_frame'] * 1000:.1f} ms, "
                        f"PSS {r['pss']:.0f} MB, {r['renderer']} in {r['viewport']}")
    finally:
        if wm:
            wm.terminate()
            wm.wait(timeout=10)
        stop_display(xvfb)
    try:
        if args.soak_rounds > 0:
            soak = game_bench.soak_run(binary, demo, args.soak_rounds)
            log(f"soak: {soak}")
    finally:
        demo.stop()
    if args.no_idle:
        for rs in results.values():
            for r in rs:
                r.setdefault("cpu", 0.0)
                r.setdefault("wakeups", 0.0)
    meta["load_after"] = " ".join(f"{v:.2f}" for v in os.getloadavg())
    report, ok = bench_report.write_report(out_dir, results, game, soak,
                                           windows_figures(args.build / "windows" / "ZenqoVarkon.exe"),
                                           micro, meta)
    print(report)
    print(f"report: {out_dir / 'report.md'}\nchart:  {out_dir / 'chart.png'}")
    print("all targets hold" if ok else "some targets are missed (see the tables)")
    return 0


if __name__ == "__main__":
    sys.exit(main())

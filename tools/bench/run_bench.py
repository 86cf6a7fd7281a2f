#!/usr/bin/env python3
"""Measures the Linux launcher against a browser's app mode on the same login page.

Both go through the same demo platform (its HTTP proxy) with fresh profiles, in
alternating runs on one virtual display. Figures per run:
  load     seconds from process start to the login page's load beacon, as the
           demo platform records it (the same yardstick for both);
  pss      proportional set size of the whole process tree once the page has loaded (MB);
  cpu      CPU seconds of the whole tree over 20 s of idling, starting 5 s after load;
  wakeups  context switches of the launcher's own GUI process over that idle window.
Plus the Windows executable's size and imported DLLs, and the micro-benchmarks.
Writes build/bench/report.md, build/bench/report.json and build/bench/chart.png.
"""
import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "demo"))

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


def pss_kb(pid):
    try:
        for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
            if line.startswith("Pss:"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0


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


def tree_cpu_seconds(root):
    return {pid: cpu_ticks(pid) for pid in process_tree(root)}


# --- the demo platform --------------------------------------------------------

class DemoPlatform:
    def __init__(self, domain):
        self.domain = domain
        self.proc = subprocess.Popen(
            [sys.executable, str(ROOT / "tools" / "demo" / "demo_platform.py"), "--port", "0", "--domain", domain],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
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
    start = time.time()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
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
        pss = sum(pss_kb(p) for p in process_tree(proc.pid)) / 1024.0
        result = {"load": load, "pss": pss}
        if idle:
            time.sleep(max(0.0, IDLE_DELAY - (time.time() - loaded)))
            before = tree_cpu_seconds(proc.pid)
            switches_before = context_switches(proc.pid)
            time.sleep(IDLE_WINDOW)
            after = tree_cpu_seconds(proc.pid)
            switches_after = context_switches(proc.pid)
            ticks = sum(after[p] - before.get(p, 0) for p in after)
            result["cpu"] = ticks / CLK_TCK
            result["wakeups"] = (switches_after - switches_before) / IDLE_WINDOW
        return result
    finally:
        kill_tree(proc.pid)
        proc.wait(timeout=10)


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


def chromium_run(demo, display, idle):
    profile = Path(tempfile.mkdtemp(prefix="zv-bench-chromium."))
    env = dict(os.environ, DISPLAY=display, HOME=str(profile))
    env.pop("WAYLAND_DISPLAY", None)
    argv = ["chromium", f"--app={demo.login_url}", f"--user-data-dir={profile}",
            f"--proxy-server={demo.proxy}", "--no-first-run", "--no-default-browser-check",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-quic", "--password-store=basic"]
    if os.geteuid() == 0:
        argv.append("--no-sandbox")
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
    exe = build / "linux" / "tests" / "zv_micro_bench"
    if not exe.exists():
        return None
    out = subprocess.run([str(exe), "--benchmark_format=json", "--benchmark_min_time=0.2"],
                         capture_output=True, text=True, timeout=600)
    if out.returncode != 0:
        raise RuntimeError("micro-benchmarks failed:\n" + out.stderr)
    data = json.loads(out.stdout)
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    # CPU time per operation: what the code costs, whatever else the machine runs.
    return [{"name": b["name"], "ns": b["cpu_time"] * scale[b.get("time_unit", "ns")],
             "real_ns": b["real_time"] * scale[b.get("time_unit", "ns")]} for b in data["benchmarks"]]


# --- report -------------------------------------------------------------------

FIGURES = [("load", "time to load event", "s", 0.5), ("pss", "memory of the tree (PSS)", "MB", 0.5),
           ("cpu", "CPU over 20 s idle", "s", 1.0)]


def stats(values):
    return min(values), statistics.median(values), max(values)


def triple(values):
    low, mid, high = stats(values)
    return f"{low:.3f} / {mid:.3f} / {high:.3f}"


def write_report(out_dir, results, win, micro, runs):
    out_dir.mkdir(parents=True, exist_ok=True)
    engine = results.get("engine") or []
    lines = ["# Launcher against a browser's app mode", "",
             f"{runs} alternating runs each, fresh profiles, one Xvfb display, the demo platform's proxy on loopback.",
             "Each cell: min / median / max. \"engine alone\" is one bare web view of the same page "
             "(tests/bench/entry/BareEngineView.cpp): the floor that the engine itself sets.", "",
             "| figure | launcher | chromium --app | ratio (medians) | target | holds | engine alone | engine / chromium |",
             "|---|---|---|---|---|---|---|---|"]
    verdicts = []
    for key, label, unit, target in FIGURES:
        l = stats([r[key] for r in results["launcher"]])
        c = stats([r[key] for r in results["chromium"]])
        ratio = l[1] / c[1] if c[1] else float("inf")
        ok = ratio <= target
        verdicts.append(ok)
        floor, floor_ratio = "–", "–"
        if engine:
            e = stats([r[key] for r in engine])
            floor = triple([r[key] for r in engine])
            floor_ratio = f"{e[1] / c[1]:.2f}" if c[1] else "inf"
        lines.append(f"| {label} ({unit}) | {triple([r[key] for r in results['launcher']])} "
                     f"| {triple([r[key] for r in results['chromium']])} "
                     f"| {ratio:.2f} | ≤ {target} | {'yes' if ok else 'NO'} | {floor} | {floor_ratio} |")
    wake = stats([r["wakeups"] for r in results["launcher"]])
    ok = wake[1] <= 1.0
    verdicts.append(ok)
    lines.append(f"| launcher GUI process wake-ups per second while idle | {wake[0]:.2f} / {wake[1]:.2f} / {wake[2]:.2f} "
                 f"| – | – | ≤ 1 | {'yes' if ok else 'NO'} | – | – |")
    if win:
        ok = win["size"] <= 1.5 * 1024 * 1024
        verdicts.append(ok)
        lines += ["", f"Windows executable: {win['size'] / 1048576:.2f} MiB (target ≤ 1.5 MiB: {'yes' if ok else 'NO'}); "
                  f"imports: {', '.join(win['dlls'])}"]
    if micro:
        lines += ["", "| micro-benchmark | CPU ns per operation | wall ns per operation |", "|---|---|---|"]
        for b in micro:
            lines.append(f"| {b['name']} | {b['ns']:.1f} | {b['real_ns']:.1f} |")
        outside = [b for b in micro if "Outside" in b["name"]]
        if outside:
            ok = outside[0]["ns"] < 50
            verdicts.append(ok)
            lines.append(f"\nInput bridge, message outside the browser: {outside[0]['ns']:.1f} ns (target < 50 ns: {'yes' if ok else 'NO'})")
    report = "\n".join(lines) + "\n"
    (out_dir / "report.md").write_text(report)
    (out_dir / "report.json").write_text(json.dumps({"runs": results, "windows": win, "micro": micro}, indent=2))
    chart(out_dir / "chart.png", results)
    return report, all(verdicts)


def chart(path, results):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    fig, axes = plt.subplots(1, 3, figsize=(11, 3.6))
    kinds = [k for k in ("launcher", "chromium", "engine") if results.get(k)]
    names = {"launcher": "launcher", "chromium": "chromium --app", "engine": "engine alone"}
    colours = {"launcher": "#c8963e", "chromium": "#5b7db1", "engine": "#9a9a9a"}
    for ax, (key, label, unit, _) in zip(axes, FIGURES):
        meds = [statistics.median(r[key] for r in results[k]) for k in kinds]
        lows = [min(r[key] for r in results[k]) for k in kinds]
        highs = [max(r[key] for r in results[k]) for k in kinds]
        err = [[m - lo for m, lo in zip(meds, lows)], [hi - m for m, hi in zip(meds, highs)]]
        ax.bar([names[k] for k in kinds], meds, yerr=err, color=[colours[k] for k in kinds], capsize=6)
        ax.tick_params(axis="x", labelsize=8)
        ax.set_title(f"{label} ({unit})")
        ax.grid(axis="y", alpha=0.3)
    fig.suptitle("median, with min–max")
    fig.tight_layout()
    fig.savefig(path, dpi=110)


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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", type=Path)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--domain", default="zenqo.test")
    ap.add_argument("--no-idle", action="store_true", help="skip the 20 s idle measurement")
    args = ap.parse_args()
    binary = args.build / "linux" / "ZenqoVarkon"
    bare = args.build / "linux" / "tests" / "zv_bare_engine_view"
    xvfb, display = start_display()
    demo = DemoPlatform(args.domain)
    results = {"launcher": [], "chromium": [], "engine": []}
    runners = {"launcher": lambda idle: launcher_run(binary, demo, display, idle),
               "chromium": lambda idle: chromium_run(demo, display, idle),
               "engine": lambda idle: engine_run(bare, demo, display, idle)}
    if not bare.exists():
        log(f"{bare} is missing: no engine-alone figures")
        del runners["engine"]
    try:
        for i in range(args.runs):
            for kind, run in runners.items():
                r = run(not args.no_idle)
                results[kind].append(r)
                log(f"run {i + 1} {kind}: " + ", ".join(f"{k} {v:.3f}" for k, v in r.items()))
    finally:
        demo.stop()
        stop_display(xvfb)
    if args.no_idle:
        for rs in results.values():
            for r in rs:
                r.setdefault("cpu", 0.0)
                r.setdefault("wakeups", 0.0)
    report, ok = write_report(args.build / "bench", results, windows_figures(args.build / "windows" / "ZenqoVarkon.exe"),
                              micro_benchmarks(args.build), args.runs)
    print(report)
    print(f"report: {args.build / 'bench' / 'report.md'}\nchart:  {args.build / 'bench' / 'chart.png'}")
    print("all targets hold" if ok else "some targets are missed (see the table)")
    return 0


if __name__ == "__main__":
    sys.exit(main())

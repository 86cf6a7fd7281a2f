#!/usr/bin/env python3
"""The player's journeys, end to end, on one build: the real program against a
loopback download host serving real releases made by tools/release/make-release:
an older version signed by key a, whose programs trust key a and the next key b
(the release ahead of a key change); a newer version signed by key a, the same
signed by key b (the release after the key change), and the newer one signed
by key c, which no program trusts.

Windows: the Windows program under Wine in a throw-away prefix, its WinHTTP
session (automatic proxy, which Wine takes as none) going straight to the
download host: the script runs itself again in a user, network and mount
namespace of its own, where that host's name is the loopback address and the
host is served on port 80. WinVerifyTrust has the test publishers as trusted
roots (the build's pin tells them apart). Linux: the Linux program under Xvfb
with private XDG folders, the demo platform as its proxy.

After every step the whole state of the machine (state.py) is compared with
the step's row of the journey's table: the installed copy (byte for byte the
release named), every shortcut and the file its target names, the log-on
entry, the download, how many launchers run, and nothing else anywhere: no
temporary, no "..._update.exe", no settings keys the step did not set."""

import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "demo"))
import road  # noqa: E402
from machines import PRODUCT, GROUP, TLinux, TWindows  # noqa: E402
from state import TStateReader, difference_table, table  # noqa: E402

MAKE_RELEASE = os.path.join(ROOT, "tools", "release", "make-release")
SIGN = os.path.join(ROOT, "tools", "sign-update")

OLDER, NEWER = "older release", "newer release"
ROTATED = "newer release signed by the next key"
OTHER = "newer release signed by a key nobody trusts"
# Release label -> its folder among the releases.
FOLDERS = {OLDER: "older", NEWER: "newer", ROTATED: "rotated", OTHER: "other"}


def say(text):
    print(f"[journeys] {text}", flush=True)


# ---------------------------------------------------------------------------
# Releases: made once for a set of programs and keys, kept in the build folder.
def file_digest(*paths):
    h = hashlib.sha256()
    for path in paths:
        with open(path, "rb") as f:
            h.update(f.read())
    return h.hexdigest()


def release_tool():
    """make-release as a module: its own reading of a key's pin."""
    import importlib.machinery
    import importlib.util
    loader = importlib.machinery.SourceFileLoader("make_release", MAKE_RELEASE)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


def make_releases(args):
    """Folder of the releases (one folder each, as FOLDERS names them, laid out
    as the download host serves them), made by make-release unless these
    programs' are there."""
    side = args.side
    keys = {w: os.path.join(args.keys, f"{'win' if side == 'windows' else 'linux'}-{w}.key") for w in "abc"}
    stamp = file_digest(args.old, args.new, args.checker, args.checker_ab, MAKE_RELEASE, *keys.values())
    folder = os.path.join(args.cache, "releases")
    stamp_file = os.path.join(folder, "made-from")
    if os.path.isfile(stamp_file) and open(stamp_file).read() == stamp:
        say(f"releases kept from an earlier run in {folder}")
        return folder
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    base = dict(os.environ, ZV_WINEPREFIX=os.path.join(args.cache, "release-prefix"),
                ZV_WINEHOME=os.path.join(args.cache, "release-home"))

    def signed_by(who):
        if side == "windows":
            return dict(base, ZV_RELEASE_WIN_KEY=keys[who], ZV_RELEASE_WIN_CERT=keys[who][:-4] + ".crt")
        return dict(base, ZV_RELEASE_LINUX_KEY=keys[who])

    # Key b as the release tool takes it ahead of a key change.
    tool = release_tool()
    if side == "windows":
        next_key = ["--next-windows-pin", tool.key_pin(keys["b"][:-4] + ".crt")]
    else:
        next_key = ["--next-linux-key", tool.linux_public_key(keys["b"])]
    after_older = ["--previous", args.old_version, "--previous-release", os.path.join(folder, "older")]
    # The older release is the first one, and says its programs trust key b
    # next; the newer one, signed by a or by b, is published only because the
    # older one's record says its programs trust that key. The newer one
    # signed by b meets a checker of a build that trusts b.
    for name, version, who, previous, program, checker in (
            ("older", args.old_version, "a", ["--first", "--previous", "0.0.0.0", *next_key], args.old, args.checker),
            ("newer", args.new_version, "a", after_older, args.new, args.checker),
            ("rotated", args.new_version, "b", after_older, args.new, args.checker_ab)):
        made = subprocess.run([sys.executable, MAKE_RELEASE, version, "--only", side, "--out",
                               os.path.join(folder, name), *previous, f"--{side}-program", program,
                               f"--{side}-checker", checker], env=signed_by(who), capture_output=True, text=True)
        if made.returncode != 0:
            raise road.RoadError(f"make-release {version} ({name}) failed:\n{made.stdout}{made.stderr}")
    # The newer release with its program signed by key c: what the tool
    # itself refuses to publish, served as if it had been.
    shutil.copytree(os.path.join(folder, "newer"), os.path.join(folder, "other"))
    for parent, _, files in os.walk(os.path.join(folder, "other")):
        for name in files:
            path = os.path.join(parent, name)
            if side == "windows" and name.endswith(".exe"):
                subprocess.run(["osslsigncode", "sign", "-certs", keys["c"][:-4] + ".crt", "-key", keys["c"],
                                "-h", "sha256", "-n", PRODUCT, "-in", args.new, "-out", path + ".c"],
                               check=True, capture_output=True)
                os.replace(path + ".c", path)
            elif side == "linux" and name.endswith("-linux"):
                subprocess.run([SIGN, "sign", keys["c"], path], check=True, capture_output=True)
    with open(stamp_file, "w") as f:
        f.write(stamp)
    say(f"releases made in {folder}")
    return folder


def released_program(folder):
    for parent, _, files in os.walk(folder):
        for name in files:
            if name.endswith((".exe", "-linux")):
                with open(os.path.join(parent, name), "rb") as f:
                    return f.read()
    raise road.RoadError(f"no program in {folder}")


def released_version(folder):
    """The version the release's version document offers."""
    import configparser
    for parent, _, files in os.walk(folder):
        if "app.ini" in files:
            ini = configparser.ConfigParser()
            with open(os.path.join(parent, "app.ini"), encoding="utf-8-sig") as f:
                ini.read_string(f.read())
            return ini.get("version", "currentversion")
    raise road.RoadError(f"no version document in {folder}")


# ---------------------------------------------------------------------------
class TReleaseHost:
    """The download host itself on 127.0.0.1:80, serving one release folder
    (laid out as <host>/<path>): for the Windows program, whose WinHTTP
    session (automatic proxy) goes straight to the host. It runs in a network
    and mount namespace of its own (see in_own_network), where the download
    host's name is the loopback address and port 80 is free."""

    def __init__(self, folder):
        import http.server
        import threading
        import urllib.parse
        host = self
        self.requests = []

        class THandler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                name = self.headers.get("Host", "").split(":")[0]
                path = urllib.parse.unquote(self.path.split("?")[0], encoding="utf-8")
                full = os.path.realpath(os.path.join(folder, name, path.lstrip("/")))
                ok = full.startswith(os.path.realpath(folder) + "/") and os.path.isfile(full)
                body = open(full, "rb").read() if ok else b"not here\n"
                # As a static web server does: a tag of the file's content,
                # and 304 to a request that already holds it.
                tag = '"' + hashlib.sha256(body).hexdigest()[:32] + '"'
                status = 200 if ok else 404
                if ok and self.headers.get("If-None-Match") == tag:
                    status, body = 304, b""
                host.requests.append({"path": self.path, "status": status})
                self.send_response(status)
                if ok:
                    self.send_header("ETag", tag)
                if status != 304:
                    self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 80), THandler)
        self.server.daemon_threads = True
        self.proxy = None
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()

    def events(self, kind=None):
        return list(self.requests)

    def wait_event(self, predicate, timeout, what, kind=None):
        return road.wait_until(lambda: next((e for e in self.requests if predicate(e)), None), timeout, what)


def in_own_network(argv, hosts):
    """Runs this script again in a user, network and mount namespace of its
    own: a loopback interface nobody else uses, and a hosts file naming the
    download host as it. Returns the exit code, or None when already inside."""
    if os.environ.get("ZV_JOURNEYS_OWN_NETWORK") == "1":
        return None
    if not shutil.which("unshare") or not shutil.which("ip"):
        raise road.RoadError("unshare and ip are needed for the Windows journeys (util-linux, iproute2)")
    hosts_file = tempfile.NamedTemporaryFile("w", suffix=".hosts", delete=False)
    hosts_file.write("127.0.0.1 localhost\n" + "".join(f"127.0.0.1 {h}\n" for h in hosts))
    hosts_file.close()
    try:
        script = 'ip link set lo up && mount --bind "$0" /etc/hosts && exec "$@"'
        return subprocess.run(["unshare", "--user", "--map-root-user", "--net", "--mount", "sh", "-c", script,
                               hosts_file.name, sys.executable, *argv],
                              env=dict(os.environ, ZV_JOURNEYS_OWN_NETWORK="1")).returncode
    finally:
        os.unlink(hosts_file.name)


class TWorld:
    """One machine, the download host it reaches and the journeys' actions."""

    def __init__(self, machine, releases):
        self.m = machine
        self.releases = releases
        programs = {label: released_program(os.path.join(releases, name)) for label, name in FOLDERS.items()}
        self.versions = {label: released_version(os.path.join(releases, name)) for label, name in FOLDERS.items()}
        # A file is named by the first release whose program it is: a Linux
        # release signed anew differs only in its signature file, so its
        # program reads as the newer release's; a Windows one carries its
        # signature and reads as itself.
        self.known = {}
        for label, data in programs.items():
            self.known.setdefault(data, label)
        self.reader = TStateReader(machine, {label: data for data, label in self.known.items()})
        self.programs = programs
        self.platform = None

    def close(self):
        self.m.close()
        if self.platform:
            self.platform.stop()

    # -- actions ------------------------------------------------------------
    def serve(self, label):
        """The download host now offers that release."""
        if self.platform:
            self.platform.stop()
        folder = os.path.join(self.releases, FOLDERS[label])
        # The Linux program goes through the demo platform as its proxy (the login page loads there).
        self.platform = TReleaseHost(folder) if self.m.DIRECT else road.Platform(release_dir=folder)
        self.m.proxy = self.platform.proxy

    def program_fetched(self):
        """Waits until the launcher has fetched the served program."""
        self.platform.wait_event(lambda e: e.get("path", "").endswith(self.m.UPDATE_SUFFIX) and
                                 e.get("status") == 200, 90, "the download of the program", kind="request")

    def download(self, label):
        self.m.put_download(self.programs[label])

    # -- the expected state -------------------------------------------------
    def expected(self, installed=None, download=None, running=0, logon=False, refused=None):
        """The whole state: the installed copy of that release with every
        shortcut naming it (or nothing installed), the download folder's
        file, the launchers running, the log-on entry; nothing else."""
        m = self.m
        rows = {"launchers running": str(running), "log-on entry": "(absent)"}
        if download:
            rows[f"downloads/{m.DOWNLOAD}"] = self.known[self.programs[download]]
        if installed:
            installed = self.known[self.programs[installed]]
            exe = f"data/vk/{m.EXE}"
            link = f"link to {exe} ({installed})"
            rows.update({exe: installed,
                         f"data/vk/{m.UNINST}": f"{link} /uninst, in data/vk",
                         f"desktop/{PRODUCT}{m.LINK}": f"{link}, in data/vk",
                         f"start menu/{PRODUCT}{m.LINK}": f"{link}, in data/vk",
                         f"programs/{PRODUCT}/{PRODUCT}{m.LINK}": f"{link}, in data/vk",
                         f"programs/{PRODUCT}/卸载{PRODUCT}{m.LINK}": f"{link} /uninst, in data/vk"})
            rows.update({f"data/{k}": v for k, v in m.EXTRA_DATA.items()})
            rows.update(m.FOLDERS_AS_ONE)
            rows["data/vk/lander.log"] = "diagnostics log"
            if refused:
                rows[f"data/vk/{m.SETTINGS} [update] refusedversion"] = self.versions[refused]
            if logon:
                rows["log-on entry"] = f"starts {exe} ({installed}) /autorun"
                rows[f"data/vk/{m.SETTINGS} [Operate] AutoRun"] = "1"
        return rows

    def settle(self, step, expected, timeout, steady=3):
        """Waits until the state is the expected one on a few readings in a
        row (the launcher works on after each step: the install step, a
        hand-over, the removal script), then compares the whole of it."""
        end = time.monotonic() + timeout
        same = 0
        while True:
            found = self.reader.capture()
            same = same + 1 if found == expected else 0
            if same >= steady or time.monotonic() > end:
                break
            time.sleep(0.5)
        if found != expected:
            raise AssertionError(f"after '{step}' the state differs from the table:\n"
                                 f"{difference_table(expected, found)}\n  whole state found:\n{table(found)}")


# ---------------------------------------------------------------------------
# The journeys. Each step: what the player (or the world) does, then the
# whole state expected after it. A journey that does not start fresh goes on
# from the state the previous one ended in.
def start_and_take_update(w, start):
    start()
    w.m.confirm_update_notice()


def journeys(w):
    m = w.m
    desktop = lambda: m.start_link("desktop", f"{PRODUCT}{m.LINK}")  # noqa: E731
    group_uninstall = lambda: m.start_link("programs", f"{PRODUCT}/卸载{PRODUCT}{m.LINK}")  # noqa: E731
    E = w.expected
    return [
        ("first start from a download folder with an update waiting", True, [
            ("the older release downloaded; the host offers the newer",
             lambda: (w.serve(NEWER), w.download(OLDER)), E(download=OLDER)),
            ("started from the download folder; the notice of the new version answered",
             lambda: start_and_take_update(w, m.start_download), E(NEWER, download=NEWER, running=1)),
            ("closed", m.stop_launchers, E(NEWER, download=NEWER)),
        ]),
        ("an update refused (the newer release signed by a key no program trusts)", True, [
            ("the older release installed by a start while the host offered it",
             lambda: (w.serve(OLDER), w.download(OLDER), m.start_download()), E(OLDER, download=OLDER, running=1)),
            ("closed; the host now offers the newer release signed by key c, which nobody trusts",
             lambda: (m.stop_launchers(), w.serve(OTHER)), E(OLDER, download=OLDER)),
            ("started from the desktop shortcut; the notice answered; the download refused and the player told",
             lambda: (start_and_take_update(w, desktop), w.program_fetched(), m.answer(PRODUCT, 0, 1)),
             E(OLDER, download=OLDER, running=1, refused=OTHER)),
            ("closed", m.stop_launchers, E(OLDER, download=OLDER, refused=OTHER)),
            ("started again from the desktop shortcut: the same refused file is neither offered nor said again",
             lambda: (desktop(), m.no_box_for(10)), E(OLDER, download=OLDER, running=1, refused=OTHER)),
            ("closed", m.stop_launchers, E(OLDER, download=OLDER, refused=OTHER)),
        ]),
        ("start from the desktop shortcut with an update waiting", False, [
            # The refused file's record stays: it names the version and the
            # file that was refused, and this is another file of that version.
            ("the host offers the newer release", lambda: w.serve(NEWER), E(OLDER, download=OLDER, refused=OTHER)),
            ("started from the desktop shortcut; the notice answered",
             lambda: start_and_take_update(w, desktop), E(NEWER, download=OLDER, running=1, refused=OTHER)),
            ("closed", m.stop_launchers, E(NEWER, download=OLDER, refused=OTHER)),
        ]),
        ("a key change across two releases (the older release trusts keys a and b; the newer is signed by b)",
         True, [
            ("the older release (signed by key a) installed by a start while the host offered it",
             lambda: (w.serve(OLDER), w.download(OLDER), m.start_download()), E(OLDER, download=OLDER, running=1)),
            ("closed; the host now offers the newer release signed by the next key b",
             lambda: (m.stop_launchers(), w.serve(ROTATED)), E(OLDER, download=OLDER)),
            ("started from the desktop shortcut; the notice answered; the newer release taken",
             lambda: start_and_take_update(w, desktop), E(ROTATED, download=OLDER, running=1)),
            ("closed", m.stop_launchers, E(ROTATED, download=OLDER)),
        ]),
        ("a log-on start", True, [
            ("the newer release installed by a start while the host offered it",
             lambda: (w.serve(NEWER), w.download(OLDER), start_and_take_update(w, m.start_download)),
             E(NEWER, download=NEWER, running=1)),
            ("closed; start at log-on chosen", lambda: (m.stop_launchers(), m.set_logon_entry()),
             E(NEWER, download=NEWER, logon=True)),
            ("started by the log-on entry (/autorun)", m.start_logon, E(NEWER, download=NEWER, running=1, logon=True)),
            ("closed", m.stop_launchers, E(NEWER, download=NEWER, logon=True)),
        ]),
        ("a second start while the first runs", False, [
            ("started from the desktop shortcut", desktop, E(NEWER, download=NEWER, running=1, logon=True)),
            ("started again from the desktop shortcut", desktop, E(NEWER, download=NEWER, running=2, logon=True)),
            ("both closed", m.stop_launchers, E(NEWER, download=NEWER, logon=True)),
        ]),
        ("uninstall from the programs-group shortcut while a launcher runs", False, [
            ("started from the desktop shortcut", desktop, E(NEWER, download=NEWER, running=1, logon=True)),
            ("the group's uninstall shortcut started (in the data folder); both questions answered OK",
             lambda: (group_uninstall(), m.confirm_uninstall(2)), E(download=NEWER)),
        ]),
        ("reinstall afterwards", False, [
            ("the older release downloaded again; started from the download folder; the notice answered",
             lambda: (w.download(OLDER), start_and_take_update(w, m.start_download)),
             E(NEWER, download=NEWER, running=1)),
            ("closed", m.stop_launchers, E(NEWER, download=NEWER)),
        ]),
    ]


# Journeys that wait for a part of the system still being built; each names why.
SKIPPED = [
]


# Faults these journeys found that are not mended yet, by build, journey and
# step, each with what is seen. The step still runs: when the state comes out
# as the table says, the run fails until the entry is removed.
KNOWN_FAULTS = {
}


def run(w, shots, side, only=None):
    failures = 0
    for name, fresh, steps in journeys(w):
        if only and only not in name:
            continue
        say(f"journey: {name}")
        started = time.monotonic()
        try:
            if fresh:
                w.m.reset()
            for step, action, expected in steps:
                action()
                known = KNOWN_FAULTS.get((side, name, step))
                if known:
                    try:
                        w.settle(step, expected, timeout=60)
                    except AssertionError as e:
                        say(f"  known fault, the rest of the journey left out: {known}\n{e}")
                        break
                    raise AssertionError(f"the known fault no longer shows ({known}): remove it from KNOWN_FAULTS")
                w.settle(step, expected, timeout=120)
                say(f"  ok: {step}")
            say(f"  done in {time.monotonic() - started:.0f} s")
        except (AssertionError, road.RoadError, OSError, subprocess.SubprocessError) as e:
            failures += 1
            say(f"  FAILED: {e}")
            try:
                w.m.desk.screenshot(os.path.join(shots, f"{name.split(' ')[0]}-{failures}.png"))
            except road.RoadError:
                pass
            w.m.reset()
    for name, why in SKIPPED:
        say(f"journey skipped: {name}: {why}")
    return failures


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--side", choices=("linux", "windows"), required=True)
    for name in ("old", "new", "checker", "checker-ab", "keys", "old-version", "new-version", "cache"):
        ap.add_argument(f"--{name}", required=True)
    ap.add_argument("--only", help="run the journeys whose name holds this text")
    ap.add_argument("--download-host", default="download.zenqo.test")
    args = ap.parse_args()
    if args.side == "windows":
        code = in_own_network(sys.argv, [args.download_host])
        if code is not None:
            return code
    os.makedirs(args.cache, exist_ok=True)
    shots = os.path.join(args.cache, "shots")
    os.makedirs(shots, exist_ok=True)
    started = time.monotonic()
    try:
        releases = make_releases(args)
        say(f"releases ready after {time.monotonic() - started:.0f} s")
        work = tempfile.mkdtemp(prefix="run-", dir=args.cache)
        try:
            with road.Desktop() as desk:
                if args.side == "windows":
                    roots = [os.path.join(args.keys, f"win-{w}.der") for w in "abc"]
                    machine = TWindows(desk, work, roots)
                else:
                    machine = TLinux(desk, work)
                w = TWorld(machine, releases)
                try:
                    failures = run(w, shots, args.side, args.only)
                finally:
                    w.close()
        finally:
            shutil.rmtree(work, ignore_errors=True)
    except road.RoadError as e:
        say(f"FAILED: {e}")
        return 1
    say(f"{'passed' if not failures else f'{failures} journeys FAILED'} in {time.monotonic() - started:.0f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

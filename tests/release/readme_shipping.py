#!/usr/bin/env python3
"""The README's "Shipping it", run as an operator runs it.

The blocks of that section marked <!-- shipping: NAME --> are taken from the
README as written and run, in one bash, in the order an operator goes: keys,
the trial certificate, the release settings, the first release, hosting, the
next release, the bridge release of a key change and the release signed by the
new keys, each release hosted by the README's hosting block. Only the first
block (the platform's settings) is replaced, by throw-away values: the demo
domain, a loopback download host on a free port, keys and a document root in a
scratch folder, and ZV_BUILD (the releases' build folders, kept between runs so
that a later run compiles only what the versions and keys change). The
document root is served by the README's own trial server command.

Both programs are built and signed by the README's commands, the Windows one
with the trial certificate. Two players each download the first release's
program for their system from the loopback host, start it (it installs itself
into the data folder), and after each later release start the installed copy
and take the update. The Linux player runs in Xvfb with the demo platform for
the pages, and runs on as the new version: the data folder's program holds the
released bytes, a process of it runs, and lander.log records the new version's
start by the hand-over. The Windows player runs the Windows program under Wine
in a prefix of its own (tests/journeys/machines.py), its WinHTTP going straight
to the loopback host, the trial certificates trusted roots of the prefix as a
CA's are on Windows: after each update the data folder's vk.exe holds the
released bytes and lander.log records the check, the accepted signature and
the new version's start. A block missing from the README, a variable of the
first block that the test does not know, a command that fails or a launcher
that does not update is a failure.
"""

import argparse
import filecmp
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tools", "demo"))
sys.path.insert(0, os.path.join(ROOT, "tests", "journeys"))
import road  # noqa: E402
from machines import TWindows  # noqa: E402
from release_update import confirm_notice, login_loaded, running_from  # noqa: E402

FOLDER = "Zenqo/vk/rerov_tg1234640"
LINUX_PROGRAM = "ZenqoVarkon极速登录器-linux"
WINDOWS_PROGRAM = "ZenqoVarkon极速登录器.exe"
# The first block's variables: the test gives each its own value.
SETTINGS = ("DOMAIN", "DOWNLOAD", "KEYS", "WEBROOT", "FEED", "ZV_TIMESTAMP_URL")
# The blocks in the order an operator runs them; "host" after each release.
ROAD = ("keys", "trial-certificate", "release-settings", "first-release", "host", "trial-server",
        "next-release", "host", "rotate-bridge", "host", "rotate-new", "host")


STARTED = time.monotonic()


def say(text):
    print(f"[readme-shipping {time.monotonic() - STARTED:5.0f} s] {text}", flush=True)


def shipping_blocks(readme):
    """The marked sh blocks of the section "Shipping it", by name."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    section = re.search(r"^## Shipping it\n(.*?)(?=^## )", text, re.S | re.M)
    assert section, "the README has no section '## Shipping it'"
    blocks = {}
    for name, body in re.findall(r"^<!-- shipping: ([a-z-]+)[^\n]*-->\n```sh\n(.*?)^```$", section.group(1),
                                 re.S | re.M):
        assert name not in blocks, f"two blocks named {name}"
        blocks[name] = body
    missing = [n for n in ("settings", *ROAD) if n not in blocks]
    assert not missing, f"the README's 'Shipping it' has no block marked {', '.join(missing)}"
    named = set(re.findall(r"^(?:export )?([A-Za-z_][A-Za-z0-9_]*)=", blocks["settings"], re.M))
    assert named == set(SETTINGS), f"the first block sets {sorted(named)}; the test gives {sorted(SETTINGS)}"
    return blocks


class TShell:
    """One bash the blocks run in, one after another, so that what a block
    sets is there for the next; its output goes to a log. A block that fails
    ends the shell (set -e), and with it the test."""

    MARK = "@@readme-shipping-done"

    def __init__(self, env, log):
        self.log = log
        self.proc = subprocess.Popen(["bash", "--noprofile", "--norc"], cwd=ROOT, env=env, text=True,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                     start_new_session=True)
        self.lines = []
        self.done = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        self.send("set -euo pipefail\n")

    def _read(self):
        for line in self.proc.stdout:
            self.log.write(line)
            self.log.flush()
            with self.done:
                self.lines.append(line)
                self.done.notify_all()
        with self.done:
            self.lines.append(None)
            self.done.notify_all()

    def send(self, text):
        self.proc.stdin.write(text)
        self.proc.stdin.flush()

    def run(self, name, body, timeout=1800, quiet=False):
        if not quiet:
            say(f"step {name}")
        mark = f"{self.MARK} {time.monotonic_ns()}"
        self.log.write(f"--- {name}\n{body}---\n")
        start = seen = len(self.lines)
        self.send(f"{body}\necho '{mark}'\n")
        deadline = time.monotonic() + timeout
        with self.done:
            while True:
                for at in range(seen, len(self.lines)):
                    line = self.lines[at]
                    if line is None:
                        raise AssertionError(f"the README's block '{name}' failed (see {self.log.name})")
                    if line.strip() == mark:
                        return "".join(self.lines[start:at])
                seen = len(self.lines)
                left = deadline - time.monotonic()
                assert left > 0, f"the README's block '{name}' did not end"
                self.done.wait(left)

    def value(self, variable):
        out = self.run(f"value of {variable}", f'printf "@@value %s\\n" "${variable}"\n', quiet=True)
        return [line[8:] for line in out.splitlines() if line.startswith("@@value ")][-1]

    def close(self):
        if self.proc.poll() is None:
            self.proc.stdin.close()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()


def hold_port(preferred=38461):
    """A loopback port, bound (not listening) until the trial server takes it,
    so that a test running beside this one picks another. The same port from
    run to run and from tree to tree while it is free: the download host is a
    build setting, and another one compiles more of the releases again."""
    for port in (preferred, 0):
        held = socket.socket()
        try:
            held.bind(("127.0.0.1", port))
            return held
        except OSError:
            held.close()
    raise AssertionError("no free loopback port")


def wait_for_server(port, proc):
    def up():
        assert proc.poll() is None, "the README's trial server ended"
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return True
        except OSError:
            return False
    road.wait_until(up, 20, "the trial server")


def released(build, version, download, program=LINUX_PROGRAM):
    return os.path.join(build, "release", version, download, FOLDER, program)


def fetch(download, program, folder):
    """A program from the address the README names, into folder."""
    os.makedirs(folder, exist_ok=True)
    url = f"http://{download}/{FOLDER}/{urllib.parse.quote(program)}"
    target = os.path.join(folder, program)
    with urllib.request.urlopen(url, timeout=30) as answer, open(target, "wb") as f:
        shutil.copyfileobj(answer, f)
    return target


def der_of(certificate, folder):
    """The certificate (PEM) as DER, the form the Windows store keeps."""
    target = os.path.join(folder, os.path.basename(certificate) + ".der")
    subprocess.run(["openssl", "x509", "-in", certificate, "-outform", "DER", "-out", target], check=True,
                   capture_output=True)
    return target


def log_text(data):
    try:
        with open(os.path.join(data, "lander.log"), encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def stop_session(pid):
    """Ends the session a launcher leads (it and its web processes)."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(pid, sig)
        except ProcessLookupError:
            return
        for _ in range(50):
            if not alive(pid):
                return
            time.sleep(0.1)


def alive(pid):
    """Whether the process runs (a zombie does not)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


class TPlayer:
    """One player's computer: a home, its data folder, the launcher started
    as the player starts it."""

    def __init__(self, platform, desk, home, download):
        self.platform, self.desk, self.download = platform, desk, download
        self.env = road.launcher_env(platform, desk.env, home)
        self.data = os.path.join(self.env["XDG_DATA_HOME"], "Zenqo", "vk")
        self.installed = os.path.join(self.data, "vk")
        self.downloads = os.path.join(self.env["HOME"], "Downloads")

    def fetch_first_program(self):
        """The first program, from the address the README names."""
        target = fetch(self.download, LINUX_PROGRAM, self.downloads)
        os.chmod(target, 0o755)
        return target

    def start(self, program):
        return subprocess.Popen([program], env=self.env, cwd=os.path.dirname(program), start_new_session=True,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def wait_log(self, line, what):
        road.wait_until(lambda: line in log_text(self.data), 30, what)

    def first_start(self, program, version, expected):
        since = self.platform.last_seq()
        proc = self.start(program)
        try:
            login_loaded(self.platform, since)
            self.wait_log(f"version check: running {version}, offered {version}",
                          f"lander.log with the version check of {version}")
            assert f"start: version {version}, mode normal" in log_text(self.data), log_text(self.data)
            assert filecmp.cmp(self.installed, expected, shallow=False), "the installed copy is not the release"
            say(f"the first program ({version}) installed itself into {self.data}")
        finally:
            road.stop_launcher(proc)

    def update(self, old, new, expected, shots):
        """Starts the installed copy (as the shortcuts do), takes the update
        to new, and checks what runs and what the data folder holds."""
        since = self.platform.last_seq()
        proc = self.start(self.installed)
        new_pid = None
        try:
            confirm_notice(self.desk, proc)
            try:
                proc.wait(timeout=90)   # the old process ends once the new one runs
            except subprocess.TimeoutExpired:
                self.desk.screenshot(os.path.join(shots, f"no-hand-over-{new}.png"))
                raise AssertionError(f"the launcher {old} did not hand over; its log:\n{log_text(self.data)}")
            new_pid = road.wait_until(lambda: (running_from(self.installed) or [None])[0], 30,
                                      f"the new process of {new}")
            login_loaded(self.platform, since)
            self.wait_log(f"start: version {new}, mode updateversion", f"lander.log with the start of {new}")
            assert filecmp.cmp(self.installed, expected, shallow=False), \
                f"the data folder's program is not release {new}"
            assert running_from(self.installed) == [new_pid]
            text = log_text(self.data)
            assert f"version check: running {old}, offered {new}" in text, text
            assert f"update accepted: signed, version {new}" in text, text
            say(f"{old} updated itself to {new}: process {new_pid} runs {self.installed}")
        finally:
            road.stop_launcher(proc)
            if new_pid:
                stop_session(new_pid)
                road.wait_until(lambda: not running_from(self.installed), 20, "the launcher's end")


class TWinPlayer:
    """A Windows player: the Windows program under Wine in a prefix of its
    own, its WinHTTP session (automatic proxy, none under Wine) going straight
    to the loopback download host. The trial certificates are trusted roots
    of the prefix, as a CA's chain is on a player's Windows; the programs'
    key pins still decide."""

    def __init__(self, desk, work, download, roots):
        self.desk, self.download = desk, download
        self.machine = TWindows(desk, work, roots)
        self.data = self.machine.data_dir()
        self.installed = os.path.join(self.data, TWindows.EXE)

    def trust(self, roots):
        self.machine.trust_roots(roots)

    def wait_log(self, line, what, timeout=60):
        road.wait_until(lambda: line in log_text(self.data), timeout, what)

    def first_start(self, version, expected, shots):
        """The first program downloaded and started from the download folder:
        it installs itself into the data folder and checks the version."""
        program = fetch(self.download, WINDOWS_PROGRAM, self.machine.downloads())
        assert filecmp.cmp(program, expected, shallow=False), "the download is not the release's Windows program"
        self.machine.start(program, [], self.machine.downloads())
        try:
            self.wait_log(f"version check: running {version}, offered {version}",
                          f"the Windows lander.log with the version check of {version}", timeout=120)
            road.wait_until(lambda: os.path.isfile(self.installed) and
                            filecmp.cmp(self.installed, expected, shallow=False), 30,
                            "the Windows program's installed copy")
            text = log_text(self.data)
            assert f"start: version {version}, mode normal" in text, text
            say(f"the Windows program ({version}) installed itself into {self.data}")
        except (AssertionError, road.RoadError):
            self.shot(shots, f"windows-first-{version}.png")
            raise
        finally:
            self.machine.stop_launchers()

    def update(self, old, new, expected, shots):
        """Starts the installed copy as its shortcuts do (in the data folder),
        answers the notice of the new version and checks what the data
        folder holds and what the log says."""
        self.machine.start(self.installed, [], self.data)
        try:
            self.machine.confirm_update_notice()
            self.wait_log(f"start: version {new}, mode updateversion",
                          f"the Windows lander.log with the start of {new}", timeout=120)
            road.wait_until(lambda: filecmp.cmp(self.installed, expected, shallow=False), 30,
                            f"the Windows data folder's program to be release {new}")
            text = log_text(self.data)
            assert f"version check: running {old}, offered {new}" in text, text
            assert f"update accepted: signed, version {new}" in text, text
            say(f"the Windows program {old} updated itself to {new}: {self.installed}")
        except (AssertionError, road.RoadError) as e:
            self.shot(shots, f"windows-no-update-{new}.png")
            raise AssertionError(f"the Windows program {old} did not update to {new}: {e}\n"
                                 f"its log:\n{log_text(self.data)}") from e
        finally:
            self.machine.stop_launchers()

    def shot(self, shots, name):
        try:
            self.desk.screenshot(os.path.join(shots, name))
        except road.RoadError:
            pass

    def close(self):
        self.machine.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--work", required=True, help="ZV_BUILD of the releases, kept between runs")
    ap.add_argument("--shots", required=True)
    ap.add_argument("--readme", default=os.path.join(ROOT, "README.md"))
    ap.add_argument("--compiler-launcher", default="", help="the everyday build's (ccache), for the releases")
    args = ap.parse_args()
    blocks = shipping_blocks(args.readme)
    os.makedirs(args.shots, exist_ok=True)
    build = os.path.abspath(args.work)
    shutil.rmtree(os.path.join(build, "release"), ignore_errors=True)   # a run's releases start anew
    scratch = tempfile.mkdtemp(prefix="zv-readme-shipping-")
    shell = server = port = None
    log = open(os.path.join(args.shots, "shell.log"), "w", encoding="utf-8")
    try:
        with road.Platform() as platform, road.Desktop() as desk:
            platform.post("/__feed", b"<notices><list/></notices>")   # no announcement over the notice
            port = hold_port()
            download = f"127.0.0.1:{port.getsockname()[1]}"
            env = {k: v for k, v in os.environ.items() if not k.startswith("ZV_")}
            env.update(ZV_BUILD=build)
            if args.compiler_launcher:
                env.update(CMAKE_CXX_COMPILER_LAUNCHER=args.compiler_launcher,
                           CMAKE_C_COMPILER_LAUNCHER=args.compiler_launcher)
            shell = TShell(env, log)
            shell.run("settings (the test's own)", "\n".join((
                f"DOMAIN={platform.domain}", f"DOWNLOAD={download}", f"KEYS={scratch}/keys",
                f"WEBROOT={scratch}/www", f"FEED={platform.url('www', '/notice/feed.xml')}",
                "export ZV_TIMESTAMP_URL=", "")))
            player = TPlayer(platform, desk, os.path.join(scratch, "player"), download)
            keys = os.path.join(scratch, "keys")
            versions = []
            name_before = winplayer = None
            try:
                for name in ROAD:
                    if name == "trial-server":
                        # In the background, as a process of its own; ended below by its id.
                        port.close()
                        server = start_server(shell, blocks[name], env, log)
                        wait_for_server(int(download.rsplit(":", 1)[1]), server)
                        first = player.fetch_first_program()
                        assert filecmp.cmp(first, released(build, versions[0], download), shallow=False)
                        player.first_start(first, versions[0], released(build, versions[0], download))
                        os.makedirs(os.path.join(scratch, "windows"))
                        winplayer = TWinPlayer(desk, os.path.join(scratch, "windows"), download,
                                               [der_of(os.path.join(keys, "win.crt"), scratch)])
                        winplayer.first_start(versions[0], released(build, versions[0], download, WINDOWS_PROGRAM),
                                              args.shots)
                        continue
                    shell.run(name, blocks[name])
                    if name.endswith("release") or name.startswith("rotate-"):
                        versions.append(shell.value("VERSION"))
                    if name == "host" and server:
                        player.update(versions[-2], versions[-1], released(build, versions[-1], download), args.shots)
                        if name_before == "rotate-new":
                            winplayer.trust([der_of(os.path.join(keys, "win-next.crt"), scratch)])
                        winplayer.update(versions[-2], versions[-1],
                                         released(build, versions[-1], download, WINDOWS_PROGRAM), args.shots)
                    name_before = name
            finally:
                if winplayer:
                    winplayer.close()
            assert len(set(versions)) == 4, f"the releases' versions: {versions}"
            say(f"passed: releases {', '.join(versions)}")
        return 0
    except (AssertionError, road.RoadError) as e:
        say(f"FAILED: {e}")
        return 1
    finally:
        if server and server.poll() is None:
            server.terminate()
            server.wait(timeout=10)
        if shell:
            shell.close()
        if port:
            port.close()
        log.close()
        shutil.rmtree(scratch, ignore_errors=True)


def start_server(shell, body, env, log):
    """The trial server's block with the shell's values of the variables it
    names, in a bash of its own that becomes the server."""
    names = sorted(set(re.findall(r"\$\{?([A-Za-z_][A-Za-z0-9_]*)", body)))
    values = "\n".join(f"{n}={shell_quote(shell.value(n))}" for n in names)
    return subprocess.Popen(["bash", "-c", f"set -euo pipefail\n{values}\nexec {body.strip()}"], cwd=ROOT,
                            env=env, stdout=log, stderr=subprocess.STDOUT)


def shell_quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


if __name__ == "__main__":
    sys.exit(main())

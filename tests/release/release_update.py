#!/usr/bin/env python3
"""A release made by tools/release/make-release, taken by the launcher before it.

The new launcher is laid out and signed with throw-away key a; the demo
platform serves that folder as its download host. A launcher of the previous
version that trusts key a sees the new version, downloads it, hands over, and
the new process runs under the old file name with the released bytes. The
same release with its signature made by key b is refused by the same launcher,
which keeps running as it was, and so is the release with the previous program
(signed by key a) in the new one's place. The tool itself refuses a release its
checker does not accept, a version that is not above the previous one, a
program that does not carry the release's version, and a release signed with
a key the previous release's programs do not trust (by the keys that release
recorded), unless told it is the first; a key the previous release trusts as
its next key passes that gate."""

import argparse
import filecmp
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

MAKE_RELEASE = os.path.join(ROOT, "tools", "release", "make-release")
SIGN = os.path.join(ROOT, "tools", "sign-update")
PROGRAM = "ZenqoVarkon"


def say(text):
    print(f"[release-test] {text}", flush=True)


def make_release(args, key, out, version, previous, program=None, options=()):
    env = dict(os.environ, ZV_RELEASE_LINUX_KEY=key)
    return subprocess.run([sys.executable, MAKE_RELEASE, version, "--only", "linux", "--out", out,
                           "--previous", previous, "--linux-program", program or args.new,
                           "--linux-checker", args.checker, *options],
                          env=env, capture_output=True, text=True)


def previous_record(work, name, version, keys):
    """A previous release's folder as the release tool leaves it: the keys its programs trust."""
    folder = os.path.join(work, name)
    os.makedirs(folder)
    with open(os.path.join(folder, "publisher-pins.txt"), "w") as f:
        f.write(f"version {version}\n" + "".join(f"linux {subprocess.check_output([SIGN, 'public', k], text=True)}"
                                                 for k in keys))
    return ["--previous-release", folder]


def running_from(path):
    """Ids of the processes whose program file is path."""
    found = []
    for pid in os.listdir("/proc"):
        if pid.isdigit():
            try:
                if os.readlink(f"/proc/{pid}/exe") == path:
                    found.append(int(pid))
            except OSError:
                pass
    return found


def confirm_notice(desk, proc):
    """Presses OK on the launcher's notice of the new version (its only window then)."""
    def notice():
        windows = desk.find_windows(pid=proc.pid)
        return windows[0] if windows else None
    wid = road.wait_until(notice, 20, "the notice of the new version")
    time.sleep(0.5)   # mapped and laid out
    x, y, width, height = desk.geometry(wid)
    desk.xdo("mousemove", 0, 0)   # a move to where the pointer already is would never end
    desk.click(x + width // 2, y + height - 20)   # its one button, along the bottom

    def gone():
        return wid not in desk.find_windows(pid=proc.pid)
    road.wait_until(gone, 10, "the notice to close")


def start_old(args, platform, desk, app, home):
    os.makedirs(app)
    program = os.path.join(app, PROGRAM)
    shutil.copy2(args.old, program)
    env = road.launcher_env(platform, desk.env, home)
    proc = subprocess.Popen([program], env=env, start_new_session=True, cwd=app)
    return program, proc


def login_loaded(platform, since):
    return platform.wait_event(lambda e: e.get("page") == "login", 30, "the login page", since=since,
                               kind="beacon")


def case_update(args, release, desk, work):
    with road.Platform(release_dir=release) as platform:
        app = os.path.join(work, "app-good")
        program, proc = start_old(args, platform, desk, app, os.path.join(work, "home-good"))
        new_pid = None
        try:
            confirm_notice(desk, proc)
            try:
                proc.wait(timeout=60)   # the old process ends once the new one is started
            except subprocess.TimeoutExpired:
                desk.screenshot(os.path.join(args.shots, "no-hand-over.png"))
                requests = [(e["host"], e["path"], e.get("status")) for e in platform.events(kind="request")]
                raise AssertionError(f"the old launcher did not end; requests: {requests}")
            since = platform.last_seq()
            released = os.path.join(release, f"download.{platform.domain}", "Zenqo", "vk", "rerov_tg1234640",
                                    "ZenqoVarkon极速登录器-linux")
            new_pid = road.wait_until(lambda: (running_from(program) or [None])[0], 30,
                                      "the new process under the old name")
            assert filecmp.cmp(program, released, shallow=False), "the old name holds other bytes than the release"
            assert not [n for n in os.listdir(app) if n != PROGRAM], f"left beside it: {os.listdir(app)}"
            login_loaded(platform, since)
            road.wait_until(lambda: desk.find_windows(pid=new_pid), 20, "a window of the new process")
            time.sleep(1)
            desk.screenshot(os.path.join(args.shots, "after-update.png"))
            say(f"updated: process {new_pid} runs {program} ({args.new_version})")
        finally:
            road.stop_launcher(proc)
            if new_pid:
                try:
                    os.killpg(new_pid, 15)   # the new process leads a session of its own
                except ProcessLookupError:
                    pass


def case_refused(args, release, desk, work, name, what):
    with road.Platform(release_dir=release) as platform:
        app = os.path.join(work, f"app-{name}")
        program, proc = start_old(args, platform, desk, app, os.path.join(work, f"home-{name}"))
        try:
            confirm_notice(desk, proc)
            signature = platform.wait_event(lambda e: e.get("path", "").endswith(".sig"), 30,
                                            "the signature download", kind="request")
            assert signature["status"] == 200
            login_loaded(platform, 0)   # it loads beside the check, before or after the download
            road.wait_until(lambda: desk.find_windows(pid=proc.pid), 20, "the launcher's windows")
            time.sleep(2)
            assert proc.poll() is None, "the launcher ended after a refused update"
            assert filecmp.cmp(program, args.old, shallow=False), "the program file changed"
            assert os.listdir(app) == [PROGRAM], f"left beside it: {os.listdir(app)}"
            assert running_from(program) == [proc.pid]
            desk.screenshot(os.path.join(args.shots, f"refused-{name}.png"))
            say(f"{what} was refused; the launcher runs on")
        finally:
            road.stop_launcher(proc)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    for name in ("old", "new", "checker", "keys", "old-version", "new-version", "shots"):
        ap.add_argument(f"--{name}", required=True)
    args = ap.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    work = tempfile.mkdtemp(prefix="zv-release-test-")
    try:
        key_a, key_b = (os.path.join(args.keys, f"linux-{w}.key") for w in "ab")
        good = os.path.join(work, "release-good")
        pins_a = previous_record(work, "previous-a", args.old_version, [key_a])
        made = make_release(args, key_a, good, args.new_version, args.old_version, options=pins_a)
        assert made.returncode == 0, f"make-release failed:\n{made.stdout}{made.stderr}"
        with open(os.path.join(good, "publisher-pins.txt")) as f:
            recorded = f.read()
        public_a = subprocess.check_output([SIGN, "public", key_a], text=True).strip().upper()
        assert f"version {args.new_version}\nlinux {public_a}\n" in recorded, f"recorded: {recorded}"
        for secret in (key_a, key_b):
            with open(secret) as f:
                assert f.read().strip() not in made.stdout + made.stderr, "a key reached the output"

        # The tool refuses what its checker, the version order or the previous
        # release's keys do not allow: another key, a version not above the
        # previous, a program that is not that version, a key the previous
        # release does not trust, no record of the previous release's keys.
        # A key the previous release trusts as its next one (b, ahead of a
        # key change) passes that gate and meets the checker of a program
        # that trusts a alone.
        pins_ab = previous_record(work, "previous-ab", args.old_version, [key_a, key_b])
        first = ["--first"]
        for key, version, program, options, why in (
                (key_b, args.new_version, None, first, "not signed by a publisher this build accepts"),
                (key_a, args.old_version, None, pins_a, "is not above the previous release"),
                (key_a, args.new_version, args.old, pins_a,
                 f"carries version {args.old_version}, not {args.new_version}"),
                (key_b, args.new_version, None, pins_a,
                 f"the previous release {args.old_version} does not trust the linux signing key"),
                (key_a, args.new_version, None, [], "no publisher-pins.txt"),
                (key_b, args.new_version, None, pins_ab, "not signed by a publisher this build accepts")):
            out = os.path.join(work, "refused")
            refused = make_release(args, key, out, version, args.old_version, program, options)
            assert refused.returncode != 0 and why in refused.stderr, f"not refused ({why}): {refused.stderr}"
            assert not os.path.exists(out), "a refused release left its folder"
        made = make_release(args, key_a, os.path.join(work, "first"), args.new_version, args.old_version,
                            options=first)
        assert made.returncode == 0, f"the first release was refused:\n{made.stdout}{made.stderr}"

        # The same release with its signature made by key b.
        other = os.path.join(work, "release-other")
        shutil.copytree(good, other)
        for folder, _, files in os.walk(other):
            for name in files:
                if name.endswith("-linux"):
                    subprocess.run([SIGN, "sign", key_b, os.path.join(folder, name)], check=True)

        # The same release with the previous program in the new one's place,
        # signed with the trusted key a: what anyone between the launcher and
        # the download host could serve, as the version document comes over
        # plain HTTP.
        rollback = os.path.join(work, "release-rollback")
        shutil.copytree(good, rollback)
        for folder, _, files in os.walk(rollback):
            for name in files:
                if name.endswith("-linux"):
                    target = os.path.join(folder, name)
                    subprocess.run(["strip", "-o", target, args.old], check=True)
                    subprocess.run([SIGN, "sign", key_a, target], check=True)

        with road.Desktop() as desk:
            case_update(args, good, desk, work)
            case_refused(args, other, desk, work, "other", "a release signed by another key")
            case_refused(args, rollback, desk, work, "rollback", "the previous program signed by the trusted key")
        say("passed")
        return 0
    except (AssertionError, road.RoadError) as e:
        say(f"FAILED: {e}")
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

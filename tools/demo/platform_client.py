"""The demo platform as a test client sees it: the platform process on a free
loopback port, its requests in proxy form, its event log (beacons, requests,
pointer and input reports) and waits on it. Standard library only."""

import json
import os
import select
import subprocess
import sys
import time
import http.client
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
PLATFORM_SCRIPT = os.path.join(HERE, "demo_platform.py")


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

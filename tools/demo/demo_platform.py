#!/usr/bin/env python3
"""The demo platform: every page and document the launcher uses, served on the
loopback interface and reached by the launcher as an HTTP proxy. Hosts outside
the demo domain are refused; nothing is ever forwarded. See README.md."""

import argparse
import collections
import http.server
import json
import os
import re
import signal
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import demo_pages  # noqa: E402
import sprite_page  # noqa: E402
import foreign_pages  # noqa: E402
import hostile_pages  # noqa: E402

UPDATE_FOLDER = "/Zenqo/vk/rerov_tg1234640/"
LOOPBACK_HOSTS = ("", "127.0.0.1", "localhost", "::1")
MAX_BODY = 1 << 20
MAX_EVENTS = 20000


class TPlatformState:
    """What the platform remembers: recorded events, the served version and
    the announcement feed override. Shared by the request threads."""

    def __init__(self, domain, version, update_dir, engine_dir=None, release_dir=None):
        self.domain = domain
        self.engine_dir = os.path.realpath(engine_dir) if engine_dir else None
        self.game_form = None     # a sprite_page form: the game page runs on the game engine
        self.start_version = version
        self.update_dir = os.path.realpath(update_dir) if update_dir else None
        self.release_dir = os.path.realpath(release_dir) if release_dir else None
        self.lock = threading.Lock()
        self.events = collections.deque(maxlen=MAX_EVENTS)
        self.seq = 0
        self.version = version
        self.feed = None
        self.login_style = "standard"
        self.broken = set()      # hosts whose connections are dropped without an answer
        self.delays = {}         # host -> seconds to wait before answering

    def record(self, kind, host, path, query, **extra):
        event = {"time": time.time(), "kind": kind, "host": host, "path": path, "query": query}
        for key in ("page", "name", "title", "server"):
            if key in query:
                event[key] = query[key]
        for key in ("x", "y"):
            if key in query:
                try:
                    event[key] = int(query[key])
                except ValueError:
                    pass
        event.update(extra)
        with self.lock:
            self.seq += 1
            event["seq"] = self.seq
            self.events.append(event)

    def list_events(self, since, kind):
        with self.lock:
            return [e for e in self.events if e["seq"] > since and (kind is None or e["kind"] == kind)]

    def reset(self):
        with self.lock:
            self.events.clear()
            self.version = self.start_version
            self.feed = None
            self.game_form = None
            self.login_style = "standard"
            self.broken.clear()
            self.delays.clear()


def split_host(value):
    """Host name of a Host header or URL authority: lower case, no port, no final dot."""
    value = (value or "").strip().lower()
    if value.startswith("["):
        value = value[1:value.find("]")] if "]" in value else value[1:]
    elif value.count(":") == 1:
        value = value.split(":", 1)[0]
    return value.rstrip(".")


class THandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "ZenqoDemo/1.0"
    state = None      # set by serve()
    verbose = False

    # -- plumbing ---------------------------------------------------------
    def log_message(self, fmt, *args):
        if self.verbose:
            sys.stderr.write("demo: " + (fmt % args) + "\n")

    def read_body(self):
        length = self.headers.get("Content-Length")
        if not length:
            return b""
        try:
            n = int(length)
        except ValueError:
            n = -1
        if n < 0 or n > MAX_BODY:
            self.close_connection = True
            return None
        return self.rfile.read(n)

    def send(self, status, body, content_type="text/html; charset=utf-8", headers=()):
        if isinstance(body, str):
            body = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def refuse(self, why):
        self.send(502, f"502 refused: {why}\n", "text/plain; charset=utf-8")

    # -- entry points -----------------------------------------------------
    def do_GET(self):
        self.handle_any()

    def do_HEAD(self):
        self.handle_any()

    def do_POST(self):
        self.handle_any()

    def do_CONNECT(self):
        self.close_connection = True
        self.refuse("tunnels are not offered")

    def handle_any(self):
        body = self.read_body()
        if body is None:
            self.send(413, "request body too large\n", "text/plain; charset=utf-8")
            return
        raw = self.path
        if raw.startswith("/"):
            absolute = False
            host = split_host(self.headers.get("Host"))
            target = raw
        else:
            absolute = True
            parts = urllib.parse.urlsplit(raw)
            if parts.scheme.lower() != "http" or not parts.netloc:
                self.refuse("only http addresses of the demo domain are served")
                return
            host = split_host(parts.netloc.rsplit("@", 1)[-1])
            target = (parts.path or "/") + ("?" + parts.query if parts.query else "")
        path, _, query_text = target.partition("?")
        query = dict(urllib.parse.parse_qsl(query_text, keep_blank_values=True))
        domain = self.state.domain
        demo_host = host == domain or host.endswith("." + domain)
        if demo_host:
            if not self.control(host, path, query, body):
                with self.state.lock:
                    broken = host in self.state.broken
                    delay = self.state.delays.get(host, 0)
                if broken:
                    # A server that takes the connection and answers nothing.
                    self.state.record("dropped", host, path, query)
                    self.close_connection = True
                    return
                if delay:
                    time.sleep(delay)
                self.site(host, path, query, query_text, body)
        elif not absolute and host in LOOPBACK_HOSTS:
            if not self.control(host, path, query, body):
                if path == "/":
                    self.send(200, demo_pages.page("Zenqo demo platform", "body { padding: 24px; }",
                                                   f"<h1>Zenqo demo platform</h1><p>domain {demo_pages.esc(domain)}</p>"))
                else:
                    self.send(404, demo_pages.not_found_page(path))
        elif absolute and host in hostile_pages.FOREIGN_HOSTS:
            self.foreign_site(host, path, query)
        else:
            self.refuse(f"host {host or '(none)'} is not part of {domain}")

    # -- control endpoints ------------------------------------------------
    def control(self, host, path, query, body):
        st = self.state
        if path == "/__events" and self.command in ("GET", "HEAD"):
            try:
                since = int(query.get("since", "0"))
            except ValueError:
                since = 0
            events = st.list_events(since, query.get("kind"))
            self.send(200, json.dumps(events, ensure_ascii=False), "application/json; charset=utf-8")
            return True
        if path == "/__reset" and self.command == "POST":
            st.reset()
            self.send(200, '{"ok": true}', "application/json")
            return True
        if path == "/__version" and self.command == "POST":
            value = query.get("value", "")
            if not re.fullmatch(r"[0-9A-Za-z.\-]{0,64}", value):
                self.send(400, "bad version\n", "text/plain")
                return True
            with st.lock:
                st.version = value
            self.send(200, '{"ok": true}', "application/json")
            return True
        if path == "/__game" and self.command == "POST":
            form = query.get("form", "")
            if form and (form not in sprite_page.FORMS or not st.engine_dir):
                self.send(400, "no such game page form, or no --engine-dir\n", "text/plain")
                return True
            with st.lock:
                st.game_form = form or None
            self.send(200, '{"ok": true}', "application/json")
            return True
        if path == "/__feed" and self.command == "POST":
            with st.lock:
                st.feed = body.decode("utf-8", "replace") if body else None
            self.send(200, '{"ok": true}', "application/json")
            return True
        if path == "/__login" and self.command == "POST":
            style = query.get("style", "standard")
            if style not in ("standard", "foreign", "hostile"):
                self.send(400, "bad style\n", "text/plain")
                return True
            with st.lock:
                st.login_style = style
            self.send(200, '{"ok": true}', "application/json")
            return True
        if path == "/__break" and self.command == "POST":
            target = split_host(query.get("host", ""))
            with st.lock:
                (st.broken.add if query.get("on", "1") == "1" else st.broken.discard)(target)
            self.send(200, '{"ok": true}', "application/json")
            return True
        if path == "/__delay" and self.command == "POST":
            target = split_host(query.get("host", ""))
            try:
                seconds = min(max(float(query.get("seconds", "0")), 0.0), 30.0)
            except ValueError:
                seconds = 0.0
            with st.lock:
                st.delays[target] = seconds
            self.send(200, '{"ok": true}', "application/json")
            return True
        if path == "/__beacon":
            st.record("beacon", host, path, query)
            self.send(204, b"")
            return True
        if path == "/__event":
            st.record(query.get("kind") or "event", host, path, query)
            self.send(204, b"")
            return True
        return False

    # -- the demo sites ---------------------------------------------------
    def site(self, host, path, query, query_text, request_body=b""):
        st = self.state
        domain = st.domain
        status, body, ctype, headers = 404, None, "text/html; charset=utf-8", []
        label = host[: -len(domain) - 1] if host.endswith("." + domain) else ""
        server_match = re.fullmatch(r"s([0-9]{1,2})\.vk", label)
        released = self.release_file(host, path) if label == "download" else None

        with st.lock:
            style = st.login_style
        hostile = hostile_pages.platform_page(host, path, query, domain, style)
        if hostile:
            status, body = hostile
        elif label == "vk" and path == "/game_tg/index.php":
            if style == "foreign":
                status, ctype = 200, "text/html; charset=gb2312"
                body = foreign_pages.login_page(domain).encode("gb2312")
            else:
                status, body = 200, demo_pages.login_page(domain)
        elif label == "vk" and path == "/game_tg/frame.php":
            status, body = 200, foreign_pages.frame_page(domain)
        elif label == "vk" and path == "/game_tg/login.php" and self.command == "POST":
            form = dict(urllib.parse.parse_qsl((request_body or b"").decode("utf-8", "replace")))
            status, ctype = 200, "application/json; charset=utf-8"
            body = json.dumps({"account": "zq_" + form.get("phone", "")})
        elif label == "vk" and path == "/entergame_pc.php":
            server = query.get("server", "")
            if re.fullmatch(r"[1-9][0-9]?", server):
                status, body = 302, ""
                headers.append(("Location", f"http://s{server}.vk.{domain}/game.php?{query_text}"))
            else:
                body = demo_pages.not_found_page("no such server")
        elif label == "vk" and path in ("/", "/index.php", "/index.html"):
            status, body = 200, demo_pages.home_page(domain)
        elif server_match and path == "/game.php":
            server = int(server_match.group(1))
            with st.lock:
                form = st.game_form
            if form:
                status, body = 200, sprite_page.sprite_page(domain, server, query.get("reloaded") == "1", form)
            else:
                status, body = 200, demo_pages.game_page(domain, server, query.get("reloaded") == "1",
                                                         query.get("username", ""))
        elif server_match and path == sprite_page.ENGINE_PATH and st.engine_dir:
            data = self.engine_file()
            if data is not None:
                status, body, ctype = 200, data, "text/javascript; charset=utf-8"
        elif label == "pay" and path == "/select.php":
            status, body = 200, demo_pages.pay_page(domain, query.get("gameserver", ""), query.get("username", ""))
        elif label == "pay" and path in ("/", "/index.php"):
            status, body = 200, demo_pages.pay_page(domain, "", "")
        elif label == "bbs" and path in ("/", "/index.php"):
            status, body = 200, demo_pages.forum_page(domain)
        elif label == "www" and path == "/service.html":
            status, body = 200, demo_pages.service_page(domain)
        elif label == "www" and path == "/notice/feed.xml":
            with st.lock:
                feed = st.feed
            status, ctype = 200, "text/xml; charset=utf-8"
            body = feed if feed is not None else demo_pages.feed_xml(domain)
        elif label == "www" and re.fullmatch(r"/notice/[0-9]{1,9}\.html", path):
            status, body = 200, demo_pages.notice_page(int(path[len("/notice/"):-len(".html")]), domain)
        elif label == "www" and path in ("/", "/index.html"):
            status, body = 200, demo_pages.portal_page(domain)
        elif released is not None:
            status, body = 200, released
            ctype = "text/plain; charset=utf-8" if path.endswith(".ini") else "application/octet-stream"
        elif label == "download" and path == UPDATE_FOLDER + "app.ini":
            with st.lock:
                version = st.version
            status, ctype = 200, "text/plain; charset=utf-8"
            body = f"[version]\r\ncurrentversion={version}\r\n"
        elif label == "download" and path.startswith(UPDATE_FOLDER):
            data = self.update_file(urllib.parse.unquote(path[len(UPDATE_FOLDER):], encoding="utf-8", errors="strict"))
            if data is not None:
                status, body, ctype = 200, data, "application/octet-stream"
        if body is None:
            body = demo_pages.not_found_page(host + path)
        st.record("request", host, path, query, method=self.command, status=status)
        self.send(status, body, ctype, headers)

    def foreign_site(self, host, path, query):
        """The foreign hosts of the hostile pages: their pages and their reports."""
        if path in ("/__beacon", "/__event"):
            self.control(host, path, query, b"")
            return
        status, body = hostile_pages.foreign_page(host, path, query, self.state.domain)
        self.state.record("request", host, path, query, method=self.command, status=status)
        self.send(status, body)

    def engine_file(self):
        try:
            with open(os.path.join(self.state.engine_dir, "pixi.min.js"), "rb") as f:
                return f.read()
        except OSError:
            return None

    def release_file(self, host, path):
        """A file of the release folder (laid out as <host>/<path>), or None."""
        root = self.state.release_dir
        if not root:
            return None
        name = urllib.parse.unquote(path, encoding="utf-8", errors="replace").lstrip("/")
        full = os.path.realpath(os.path.join(root, host, name))
        if os.path.commonpath([root, full]) != root or not os.path.isfile(full):
            return None
        with open(full, "rb") as f:
            return f.read()

    def update_file(self, name):
        root = self.state.update_dir
        if not root or not name or "/" in name or "\\" in name or name in (".", ".."):
            return None
        full = os.path.realpath(os.path.join(root, name))
        if os.path.dirname(full) != root or not os.path.isfile(full):
            return None
        with open(full, "rb") as f:
            return f.read()


class TServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def serve(port, domain, version, update_dir, verbose=False, engine_dir=None, release_dir=None):
    THandler.state = TPlatformState(domain.lower().rstrip("."), version, update_dir, engine_dir, release_dir)
    THandler.verbose = verbose
    return TServer(("127.0.0.1", port), THandler)


def main(argv=None):
    ap = argparse.ArgumentParser(description="Zenqo demo platform (loopback only)")
    ap.add_argument("--port", type=int, default=0, help="port on 127.0.0.1; 0 picks a free one")
    ap.add_argument("--domain", default="zenqo.test", help="game domain (ZV_GAME_DOMAIN)")
    ap.add_argument("--version", default="1.2.0.0", help="currentversion in the version document")
    ap.add_argument("--update-dir", default=None, help="folder served under the update folder")
    ap.add_argument("--engine-dir", default=None, help="folder holding the game engine (pixi.min.js) for the sprite game page")
    ap.add_argument("--release-dir", default=None,
                    help="a release folder of ./dev release, served as the download host (its version document wins)")
    ap.add_argument("--verbose", action="store_true", help="log requests on stderr")
    args = ap.parse_args(argv)
    if not re.fullmatch(r"[a-z0-9]([a-z0-9.-]*[a-z0-9])?", args.domain.lower()):
        ap.error("--domain must be a host name")
    if args.update_dir and not os.path.isdir(args.update_dir):
        ap.error(f"--update-dir {args.update_dir} is not a folder")
    if args.release_dir and not os.path.isdir(args.release_dir):
        ap.error(f"--release-dir {args.release_dir} is not a folder")
    server = serve(args.port, args.domain, args.version, args.update_dir, args.verbose, args.engine_dir, args.release_dir)
    print(f"PORT {server.server_address[1]}", flush=True)

    def stop(_signum, _frame):
        threading.Thread(target=server.shutdown, daemon=True).start()
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    try:
        server.serve_forever(poll_interval=0.2)
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Loopback download server for the update tests.

Prints one line "<port> <public key hex>" once it listens, then serves until
stdin closes (or it is killed). Every answer is fixed by the path:

  /doc/<version>     version document naming <version>; "/doc/-" has no key
  /status/<n>        answer with status n (302 carries a Location)
  /big               a 70 KiB body
  /cut               promises 1000 bytes, sends 10 and closes
  /short/<path>      the answer of <path> cut short: its whole length promised,
                     "Connection: close", part of the body sent, then closed
  /chunkcut/<path>   the answer of <path> in chunks, closed before its last chunk
  /chunked/<path>    the answer of <path> in chunks, whole
                     (of a program, "/exe/..." in <path>, the kept part is
                     what the ".sig" answer signs)
  /hang              accepts and never answers
  /stall             sends half of the body and stops
  /trickle           sends its body one byte every 0.2 s (about 3 minutes)
  /slowhead          sends its headers one byte every 0.2 s
  /cookie/set        sets a cookie; /cookie/check is 200 only with it
  /headers           the request's Accept and User-Agent, one per line
  /count/<name>      counts the requests sent straight to it (not through it
                     as a proxy); "/count/seen" answers the count so far
  /exe/<name>        a program body carrying the version record of 1.2.0.1;
                     /exe/<name>.sig its detached Ed25519 signature ("bad"
                     gets a wrong one, "nosig" none)
  /served/<name>     the file <name> of the folder named by ZV_UPDATE_SERVED
                     (real programs of the test); /served/<name>.sig its
                     signature. It carries an ETag (its change time and size)
                     and a Last-Modified, and answers 304 to an If-None-Match
                     naming its ETag (or, without one, to an If-Modified-Since
                     naming its Last-Modified)
  /servedcount/<name>  how many answers of /served/<name> began to send its body
  http://<host>/...  a request sent to it as a proxy: "proxied <address>"
"""
import email.utils
import http.server
import os
import socketserver
import sys
import threading
import time

import nacl.signing

KEY = nacl.signing.SigningKey.generate()
# The version record a Linux build embeds in its program (platform/gtk/VersionRecord.h).
PROGRAM = b"MZ update test program " + b"\x7fZV-FILE-VERSION:1.2.0.1\0" + bytes(range(256)) * 64
SERVED = os.environ.get("ZV_UPDATE_SERVED", "")
DIRECT_REQUESTS = [0]   # requests to /count/... that came straight to this server
SERVED_BODIES = {}      # name: times /served/<name> was answered with its body


def kept_part(body):
    """What a cut answer keeps of body: for a version document, its first two
    lines (a whole version line), otherwise the first half."""
    if body.startswith(b"[version]"):
        return body[:body.index(b"\r\n", body.index(b"currentversion")) + 2]
    return body[:len(body) // 2]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_cut(self, form, body):
        self.send_response(200)
        kept = kept_part(body) if form != "chunked" else body
        if form == "short":
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(kept)
        else:
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for start in range(0, len(kept), 1000):
                piece = kept[start:start + 1000]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            if form == "chunked":
                self.wfile.write(b"0\r\n\r\n")
        self.wfile.flush()
        self.close_connection = True

    def document(self, version):
        body = "[version]\r\ncurrentversion=%s\r\n" % version if version != "-" else "[other]\r\nx=1\r\n"
        return (body + ";" * 200 + "\r\n").encode() if version != "-" else body.encode()

    def send(self, status, body=b"", headers=()):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path
        cut = next((form for form in ("short", "chunkcut", "chunked") if path.startswith("/%s/" % form)), None)
        if cut and not path.endswith(".sig"):
            inner = path[len(cut) + 1:]
            body = PROGRAM if inner.startswith("/exe/") else self.document(inner[len("/doc/"):])
            self.send_cut(cut, body)
        elif cut:
            whole = cut == "chunked"
            self.send(200, KEY.sign(PROGRAM if whole else kept_part(PROGRAM)).signature)
        elif path.startswith("http://"):
            self.send(200, ("proxied %s\n" % path).encode())
        elif path == "/count/seen":
            self.send(200, str(DIRECT_REQUESTS[0]).encode())
        elif path.startswith("/count/"):
            DIRECT_REQUESTS[0] += 1
            self.send(200, b"counted")
        elif path.startswith("/doc/"):
            version = path[len("/doc/"):]
            body = "[version]\r\ncurrentversion=%s\r\n" % version if version != "-" else "[other]\r\nx=1\r\n"
            self.send(200, body.encode())
        elif path.startswith("/status/"):
            code = int(path[len("/status/"):])
            self.send(code, b"[version]\r\ncurrentversion=9.9.9.9\r\n",
                      [("Location", "/doc/9.9.9.9")] if 300 <= code < 400 else [])
        elif path == "/big":
            self.send(200, b"[version]\r\ncurrentversion=9.9.9.9\r\n" + b";" * (70 * 1024))
        elif path == "/cut":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"[version]\r")
            self.wfile.flush()
            self.close_connection = True
        elif path == "/hang":
            time.sleep(120)
        elif path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"x" * 50)
            self.wfile.flush()
            time.sleep(120)
        elif path == "/trickle":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.flush()
            for _ in range(1000):
                self.wfile.write(b"x")
                self.wfile.flush()
                time.sleep(0.2)
        elif path == "/slowhead":
            head = b"HTTP/1.1 200 OK\r\nX-Padding: " + b"p" * 1000 + b"\r\nContent-Length: 2\r\n\r\nok"
            for i in range(len(head)):
                self.wfile.write(head[i:i + 1])
                self.wfile.flush()
                time.sleep(0.2)
        elif path == "/cookie/set":
            self.send(200, b"set", [("Set-Cookie", "session=abc; Path=/")])
        elif path == "/cookie/check":
            ok = "session=abc" in (self.headers.get("Cookie") or "")
            self.send(200 if ok else 403, b"cookie")
        elif path == "/headers":
            body = "%s\n%s\n" % (self.headers.get("Accept"), self.headers.get("User-Agent"))
            self.send(200, body.encode())
        elif path.startswith("/served/") and SERVED:
            name = path[len("/served/"):]
            file = os.path.join(SERVED, name[:-4] if name.endswith(".sig") else name)
            if "/" in name or not os.path.isfile(file):
                self.send(404)
                return
            with open(file, "rb") as f:
                body = f.read()
            if name.endswith(".sig"):
                self.send(200, KEY.sign(body).signature)
                return
            stat = os.stat(file)
            etag = '"%x-%x"' % (stat.st_mtime_ns, stat.st_size)
            modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
            asked_etag, asked_since = self.headers.get("If-None-Match"), self.headers.get("If-Modified-Since")
            if (asked_etag == etag) if asked_etag else (asked_since == modified):
                self.send(304, b"", [("ETag", etag), ("Last-Modified", modified)])
                return
            SERVED_BODIES[name] = SERVED_BODIES.get(name, 0) + 1
            self.send(200, body, [("ETag", etag), ("Last-Modified", modified)])
        elif path.startswith("/servedcount/"):
            self.send(200, str(SERVED_BODIES.get(path[len("/servedcount/"):], 0)).encode())
        elif path.startswith("/exe/"):
            name = path[len("/exe/"):]
            if name.endswith(".sig"):
                base = name[:-4]
                if base == "nosig":
                    self.send(404)
                elif base == "bad":
                    self.send(200, KEY.sign(PROGRAM + b"!").signature)
                else:
                    self.send(200, KEY.sign(PROGRAM).signature)
            else:
                self.send(200, PROGRAM)
        else:
            self.send(404)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], ConnectionError):   # a client that gave up is no fault
            super().handle_error(request, client_address)


def main():
    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], KEY.verify_key.encode().hex(), flush=True)
    sys.stdin.read()   # until the test closes its end
    server.shutdown()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""A loopback RFC 3161 time-stamp server for the release tests.

  tsa_server.py FOLDER     makes a throw-away time-stamping certificate in
                           FOLDER, prints "port" once listening, and answers
                           every POST (a TimeStampReq) with `openssl ts -reply`
                           until its standard input closes. Each answered
                           request is counted in FOLDER/answered.
"""
import http.server
import os
import subprocess
import sys
import tempfile
import threading

FOLDER = os.path.abspath(sys.argv[1])
CONFIG = """
[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
dir = {folder}
serial = $dir/serial
crypto_device = builtin
signer_cert = $dir/tsa.crt
signer_key = $dir/tsa.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha1, sha256, sha384, sha512
accuracy = secs:1
ordering = no
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
[ ext ]
extendedKeyUsage = critical,timeStamping
basicConstraints = CA:FALSE
"""


def make_authority():
    with open(os.path.join(FOLDER, "tsa.cnf"), "w") as f:
        f.write(CONFIG.format(folder=FOLDER))
    with open(os.path.join(FOLDER, "serial"), "w") as f:
        f.write("01\n")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=Zenqo Test Time Stamps", "-keyout", os.path.join(FOLDER, "tsa.key"),
                    "-out", os.path.join(FOLDER, "tsa.crt"), "-config", os.path.join(FOLDER, "tsa.cnf"),
                    "-extensions", "ext"], check=True, capture_output=True)


class THandler(http.server.BaseHTTPRequestHandler):
    lock = threading.Lock()

    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with self.lock, tempfile.TemporaryDirectory(dir=FOLDER) as work:
            with open(os.path.join(work, "q.tsq"), "wb") as f:
                f.write(query)
            made = subprocess.run(["openssl", "ts", "-reply", "-config", os.path.join(FOLDER, "tsa.cnf"),
                                   "-section", "tsa_config", "-queryfile", os.path.join(work, "q.tsq"),
                                   "-out", os.path.join(work, "r.tsr")], capture_output=True)
            if made.returncode != 0:
                self.send_error(500, made.stderr.decode(errors="replace")[:200])
                return
            with open(os.path.join(work, "r.tsr"), "rb") as f:
                reply = f.read()
            with open(os.path.join(FOLDER, "answered"), "a") as f:
                f.write("1\n")
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


def main():
    make_authority()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), THandler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()

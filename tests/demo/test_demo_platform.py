#!/usr/bin/env python3
"""The demo platform as the launcher and the end-to-end tests meet it."""

import os
import re
import socket
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "demo"))
import road  # noqa: E402

D = "zenqo.test"


class PlatformTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.update_dir = tempfile.mkdtemp(prefix="zv-update-")
        cls.exe_name = "ZenqoVarkon极速登录器.exe"
        with open(os.path.join(cls.update_dir, cls.exe_name), "wb") as f:
            f.write(b"MZ-new-build")
        with open(os.path.join(cls.update_dir, cls.exe_name + ".sig"), "wb") as f:
            f.write(b"\x01" * 64)
        cls.platform = road.Platform(domain=D, update_dir=cls.update_dir)

    @classmethod
    def tearDownClass(cls):
        cls.platform.stop()

    def setUp(self):
        self.platform.reset()

    def test_pages_in_proxy_form(self):
        folder = f"http://download.{D}/Zenqo/vk/rerov_tg1234640/"
        quoted = re.sub("%[0-9A-F]{2}", lambda m: m.group(0).lower(), urllib.parse.quote(self.exe_name.encode("utf-8")))
        cases = [
            # address, status, text the body must hold, Location
            (f"http://vk.{D}/game_tg/index.php?refer=rerov_tg_zhuanti", 200,
             [b'name="username"', b'name="loginexeaccount"', b'type="password"',
              f'href="http://vk.{D}/entergame_pc.php?server=12&amp;'.encode(),
              f'href="http://vk.{D}/entergame_pc.php?server=1&amp;'.encode(), b"page=login"], None),
            (f"http://vk.{D}/entergame_pc.php?server=12&sid=12", 302, [],
             f"http://s12.vk.{D}/game.php?server=12&sid=12"),
            (f"http://vk.{D}/entergame_pc.php?server=3", 302, [], f"http://s3.vk.{D}/game.php?server=3"),
            (f"http://vk.{D}/entergame_pc.php?server=0", 404, [], None),
            (f"http://vk.{D}/entergame_pc.php?server=12x", 404, [], None),
            (f"http://s12.vk.{D}/game.php?server=12", 200,
             [b"function jjssyyllDown(x, y)", b"function jjssyyllMove(x, y)", b"function jjssyyllUp(x, y)",
              f'href="client://loadgame|http://s12.vk.{D}/game.php?server=12&amp;reloaded=1"'.encode(),
              "重新载入".encode(), "武林 - S12 区".encode()], None),
            (f"http://sx.vk.{D}/game.php", 404, [], None),
            (f"http://pay.{D}/select.php?gamename=vk&gameserver=S12&username=abc", 200, [b"abc", b"S12"], None),
            (f"http://pay.{D}/index.php?step=3&game_id=148", 200, ["充值中心".encode()], None),
            (f"http://bbs.{D}/index.php?gid=1705", 200, ["论坛".encode()], None),
            (f"http://www.{D}/service.html", 200, ["客服".encode()], None),
            (f"http://www.{D}/notice/101.html", 200, [b"width: 246px; height: 128px"], None),
            (f"http://vk.{D}/", 200, [b"game_tg/index.php"], None),
            (folder + "app.ini", 200, [b"[version]\r\ncurrentversion=1.2.0.0\r\n"], None),
            (folder + quoted, 200, [b"MZ-new-build"], None),
            (folder + quoted + ".sig", 200, [b"\x01" * 64], None),
            (folder + "..%2f" + quoted, 404, [], None),
            (folder + "%2e%2e", 404, [], None),
            (folder + "missing.exe", 404, [], None),
            (f"http://vk.{D}/no/such/page", 404, [], None),
        ]
        for url, status, needles, location in cases:
            with self.subTest(url=url):
                got, headers, body = self.platform.get(url)
                self.assertEqual(got, status, body[:200])
                self.assertEqual(headers.get("content-length"), str(len(body)))
                for needle in needles:
                    self.assertIn(needle, body)
                if location:
                    self.assertEqual(headers.get("location"), location)
        requests = self.platform.events(kind="request")
        self.assertEqual([(e["host"], e["path"], e["status"]) for e in requests[:2]],
                         [(f"vk.{D}", "/game_tg/index.php", 200), (f"vk.{D}", "/entergame_pc.php", 302)])

    def test_other_hosts_are_refused_and_never_contacted(self):
        # A listener standing for "the internet": it must never see a connection.
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(4)
        listener.settimeout(0.2)
        port = listener.getsockname()[1]
        contacted = []

        def watch():
            end = time.monotonic() + 3
            while time.monotonic() < end:
                try:
                    conn, _ = listener.accept()
                    contacted.append(True)
                    conn.close()
                except OSError:
                    pass
        watcher = threading.Thread(target=watch)
        watcher.start()
        cases = [
            ("GET", f"http://127.0.0.1:{port}/", {}),
            ("GET", f"http://localhost:{port}/x", {}),
            ("GET", "http://example.com/", {}),
            ("GET", f"http://vk.{D}.example.com/", {}),
            ("GET", f"http://evil{D}/", {}),
            ("GET", f"https://vk.{D}/", {}),
            ("POST", "http://example.com/__reset", {}),
            ("CONNECT", f"127.0.0.1:{port}", {}),
            ("CONNECT", f"vk.{D}:443", {}),
            ("GET", "/", {"Host": "example.com"}),
            ("GET", "/__events", {"Host": f"evil{D}"}),
        ]
        try:
            for method, target, headers in cases:
                with self.subTest(method=method, target=target, headers=headers):
                    status, _, _ = self.platform.request(method, target, headers=headers)
                    self.assertEqual(status, 502)
        finally:
            watcher.join()
            listener.close()
        self.assertEqual(contacted, [])
        self.assertEqual(self.platform.events(kind="request"), [])

    def test_beacons_and_events_are_recorded_with_their_time(self):
        before = time.time()
        status, _, _ = self.platform.get(f"http://vk.{D}/__beacon?page=login&t=1&layout=%7B%7D")
        self.assertEqual(status, 204)
        status, _, _ = self.platform.get(f"http://s12.vk.{D}/__event?kind=input&page=game&name=Down&x=300&y=150")
        self.assertEqual(status, 204)
        status, _, _ = self.platform.get("/__event?kind=title&title=%E6%AD%A6%E6%9E%97", headers={"Host": "localhost"})
        self.assertEqual(status, 204)
        after = time.time()
        events = self.platform.events()
        self.assertEqual([e["kind"] for e in events], ["beacon", "input", "title"])
        beacon, down, title = events
        self.assertTrue(before <= beacon["time"] <= down["time"] <= title["time"] <= after)
        self.assertEqual((beacon["page"], beacon["host"], beacon["query"]["layout"]), ("login", f"vk.{D}", "{}"))
        self.assertEqual((down["name"], down["x"], down["y"], down["host"]), ("Down", 300, 150, f"s12.vk.{D}"))
        self.assertEqual(title["title"], "武林")
        self.assertEqual([e["kind"] for e in self.platform.events(since=beacon["seq"])], ["input", "title"])
        self.assertEqual([e["seq"] for e in self.platform.events(kind="input")], [down["seq"]])
        self.platform.reset()
        self.assertEqual(self.platform.events(), [])

    def test_calibration_reads_the_report_of_its_own_move(self):
        # The engine also reports a move at the pointer's resting place (a
        # window under it went away); that report arriving after ours began
        # put the view's origin where the pointer had rested, and the road's
        # next click hit the wrong spot of the page.
        platform = self.platform
        origin, resting = (490, 203), (683, 384)

        class Desktop:
            def move(self, x, y):
                for sx, sy in (resting, (x, y)):
                    platform.get(f"http://vk.{D}/__event?kind=pointer&page=login&x={sx - origin[0]}"
                                 f"&y={sy - origin[1]}&sx={sx}&sy={sy}")

        cases = [("stray report first", "login", origin),
                 ("no report of this page", "game", (1, 1))]
        for name, page, expected in cases:
            with self.subTest(name):
                platform.reset()
                self.assertEqual(road.calibrate(platform, Desktop(), page, (790, 403), (1, 1), timeout=1), expected)
        # A page that reports no screen position: its report is taken as it comes.
        platform.reset()
        platform.get(f"http://vk.{D}/__event?kind=pointer&page=login&x=300&y=200")
        event = platform.events(kind="pointer")[0]
        self.assertTrue(road.reports_point(event, "login", 790, 403))
        self.assertFalse(road.reports_point(event, "game", 790, 403))

    def test_feed_version_and_their_overrides(self):
        url = f"http://www.{D}/notice/feed.xml"
        status, headers, body = self.platform.get(url)
        self.assertEqual(status, 200)
        self.assertIn("xml", headers["content-type"])
        root = ET.fromstring(body)
        items = root.find("list")
        now = time.strftime("%Y-%m-%d %H:%M:%S")
        due = {}
        for item in items:
            fields = {child.tag: child.text for child in item}
            self.assertEqual(set(fields), {"url", "id", "starttime", "endtime", "delay", "width", "height"})
            self.assertEqual(fields["url"], f"http://www.{D}/notice/{fields['id']}.html")
            due[int(fields["id"])] = fields["starttime"] <= now <= fields["endtime"]
        self.assertEqual(due, {101: True, 102: True, 103: False, 104: False})

        custom = b"<?xml version='1.0'?><r><list><i><url>u</url></i></list></r>"
        self.platform.post("/__feed", custom)
        self.assertEqual(self.platform.get(url)[2], custom)
        self.platform.post("/__version?value=1.3.0.0")
        ini = f"http://download.{D}/Zenqo/vk/rerov_tg1234640/app.ini"
        self.assertIn(b"currentversion=1.3.0.0\r\n", self.platform.get(ini)[2])
        self.platform.reset()
        self.assertIn(b"currentversion=1.2.0.0\r\n", self.platform.get(ini)[2])
        self.assertNotEqual(self.platform.get(url)[2], custom)


class OtherDomainTest(unittest.TestCase):
    def test_domain_and_version_options(self):
        with road.Platform(domain="example.test", version="2.0.0.1") as p:
            status, headers, _ = p.get("http://vk.example.test/entergame_pc.php?server=7&a=b")
            self.assertEqual((status, headers.get("location")),
                             (302, "http://s7.vk.example.test/game.php?server=7&a=b"))
            status, _, body = p.get("http://vk.example.test/game_tg/index.php?refer=rerov_tg_zhuanti")
            self.assertIn(b"http://vk.example.test/entergame_pc.php?server=12", body)
            self.assertNotIn(D.encode(), body)
            self.assertIn(b"currentversion=2.0.0.1",
                          p.get("http://download.example.test/Zenqo/vk/rerov_tg1234640/app.ini")[2])
            self.assertEqual(p.get(f"http://vk.{D}/game_tg/index.php")[0], 502)


if __name__ == "__main__":
    unittest.main(verbosity=2)

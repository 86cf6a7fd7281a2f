#!/usr/bin/env python3
"""The pictures built into the program have the sizes the windows are laid out
for, are PNGs the decoders of both builds read (8-bit RGBA, not interlaced),
and the login background is see-through around its artwork and solid where
the login page and the buttons sit."""

import os
import re
import struct
import unittest
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
RES = os.path.join(ROOT, "resources")

SIZES = {
    "LoginBackImage": (1120, 530), "LoginCloseImage": (26, 22), "LoginMinImage": (24, 20),
    "TitleBackImage": (1249, 56), "TitleInfosImage": (168, 56), "TitleIconImage": (32, 32),
    "LinkServiceImage": (54, 19), "LinkPayImage": (59, 19), "LinkHomePageImage": (53, 19),
    "LinkBbsImage": (57, 19), "LinkSettingImage": (57, 19),
    "MinUpImage": (27, 24), "MinDownImage": (28, 24), "MaxUpImage": (28, 24), "MaxDownImage": (29, 24),
    "CloseUpImage": (29, 24), "CloseDownImage": (28, 24), "PopupBackImage": (258, 160),
    "AppIconImage": (256, 256),
}
# Every picture but the icon's large image has a twin of twice the size for
# displays of twice the density.
SIZES.update({name + "2x": (2 * w, 2 * h) for name, (w, h) in SIZES.items() if name != "AppIconImage"})


def picture_table():
    text = open(os.path.join(RES, "resources.cmake"), encoding="utf-8").read()
    body = text[text.index("set(ZV_PICTURES") + len("set(ZV_PICTURES"):]
    body = body[:body.index(")")]
    words = body.split()
    return dict(zip(words[0::2], words[1::2]))


def read_png(path):
    """(width, height, bit depth, colour type, interlace, rows of RGBA tuples or None)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG"
    pos, header, idat = 8, None, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    width, height, depth, ctype, _, _, interlace = header
    return width, height, depth, ctype, interlace, (idat if depth == 8 and ctype == 6 and not interlace else None)


def alpha_plane(width, height, idat):
    """The alpha channel of an 8-bit RGBA, non-interlaced PNG, row by row."""
    raw = zlib.decompress(idat)
    stride = width * 4
    prev = bytearray(stride)
    rows = []
    pos = 0
    for _ in range(height):
        ftype = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return rows


class PicturesTest(unittest.TestCase):
    def test_every_picture_has_its_size_and_format(self):
        table = picture_table()
        self.assertEqual(set(table), set(SIZES))
        for name, file in table.items():
            with self.subTest(name=name):
                width, height, depth, ctype, interlace, _ = read_png(os.path.join(RES, file))
                self.assertEqual((width, height), SIZES[name])
                self.assertEqual((depth, ctype, interlace), (8, 6, 0), "8-bit RGBA, not interlaced")

    def test_icon_holds_the_sizes_windows_asks_for_up_to_200_percent(self):
        text = open(os.path.join(RES, "resources.cmake"), encoding="utf-8").read()
        ico = open(os.path.join(RES, re.search(r"set\(ZV_APP_ICON\s+(\S+)\)", text).group(1)), "rb").read()
        reserved, kind, count = struct.unpack("<HHH", ico[:6])
        self.assertEqual((reserved, kind), (0, 1))
        sizes = sorted((ico[6 + 16 * i] or 256) for i in range(count))
        self.assertEqual(sizes, [16, 20, 24, 32, 40, 48, 64, 256])

    def test_login_background_is_clear_around_and_solid_under_the_page(self):
        for name, k in (("LoginBackImage", 1), ("LoginBackImage2x", 2)):
            with self.subTest(picture=name):
                self.check_login_background(name, k)

    def check_login_background(self, name, k):
        """k: device pixels per logical pixel of the picture."""
        width, height, *_, idat = read_png(os.path.join(RES, picture_table()[name]))
        rows = alpha_plane(width, height, idat)

        def alpha(x, y):
            return rows[y][x * 4 + 3]

        def colour(x, y):
            return tuple(rows[y][x * 4:x * 4 + 3])
        for x, y in ((0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1), (width - 3 * k, height // 2),
                     (width // 2, height - 3 * k)):
            with self.subTest(corner=(x, y)):
                self.assertEqual(alpha(x, y), 0)
        # The login page's rectangle and the two buttons' places are opaque and
        # not pure black (pure black would be see-through in the login window).
        for left, top, right, bottom in ((367, 97, 999, 465), (986, 34, 1010, 54), (1010, 34, 1036, 56)):
            with self.subTest(rect=(left, top, right, bottom)):
                for y in range(top * k, bottom * k, 7 * k):
                    for x in range(left * k, right * k, 7 * k):
                        self.assertEqual(alpha(x, y), 255, (x, y))
                        self.assertNotEqual(colour(x, y), (0, 0, 0), (x, y))
        # Artwork reaches left of the panel.
        self.assertTrue(any(alpha(x, 262 * k) == 255 for x in range(20 * k, 300 * k)))


if __name__ == "__main__":
    unittest.main(verbosity=2)

#!/usr/bin/env python3
"""Writes the registry settings of a test prefix as a .reg file (UTF-16, for
regedit): font replacements and links so that Chinese text is drawn with
WenQuanYi Micro Hei, and the screen's DPI (argument 1, default 96)."""
import sys

dpi = int(sys.argv[1]) if len(sys.argv) > 1 else 96
font = "WenQuanYi Micro Hei"
link = ["wqy-microhei.ttc," + font]


def multi_sz(values):
    data = "".join(v + "\0" for v in values) + "\0"
    return "hex(7):" + ",".join(f"{b:02x}" for b in data.encode("utf-16-le"))


lines = ["Windows Registry Editor Version 5.00", ""]
lines.append(r"[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]")
for face in ("Tahoma", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif", "Segoe UI"):
    lines.append(f'"{face}"={multi_sz(link)}')
lines += ["", r"[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]"]
for face in ("Microsoft YaHei", "微软雅黑", "SimSun", "宋体"):
    lines.append(f'"{face}"="{font}"')
lines += ["", r"[HKEY_CURRENT_USER\Control Panel\Desktop]", f'"LogPixels"=dword:{dpi:08x}']
lines += ["", r"[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts]",
          f'"LogPixels"=dword:{dpi:08x}', ""]
sys.stdout.buffer.write(b"\xff\xfe" + "\r\n".join(lines).encode("utf-16-le"))

#!/usr/bin/env python3
"""Runs a command on a private desktop like the demo's: Xvfb, the jwm window
manager with its taskbar and the xcompmgr compositor. Exit code: the
command's, or 2 when the desktop could not be started.

    on_desktop.py <command> [arguments...]"""

import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "demo"))
import road  # noqa: E402


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    if not shutil.which("xcompmgr"):
        print("xcompmgr is missing (apt-get install xcompmgr)", file=sys.stderr)
        return 2
    try:
        with road.Desktop() as desk:
            env = dict(desk.env)
            return subprocess.run(sys.argv[1:], env=env, timeout=600).returncode
    except road.RoadError as e:
        print(f"the desktop did not start: {e}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The logic's layers build only with the includes cmake/Layers.cmake allows.

    layer_includes.py <build dir> <core> <layer>=<folder>,<folder>... ...

For every layer, small files are compiled with the layer's own compile
command (taken from compile_commands.json, the build's toolchain): one
including a header of each folder the layer may include must build; one per
other folder of the logic and per backend (platform/gtk, platform/win32),
and one per platform header (<windows.h>, <gtk/gtk.h>...), must fail on
that include. Exit code 0 when every layer behaves so."""

import json
import os
import shlex
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BACKENDS = ["platform/gtk", "platform/win32"]
PLATFORM_HEADERS = ["windows.h", "shlobj.h", "gtk/gtk.h", "webkit2/webkit2.h", "glib.h", "curl/curl.h",
                    "X11/Xlib.h"]


def smallest_header(folder):
    """A header of the folder (the smallest: the cheapest to compile)."""
    path = os.path.join(SOURCE, folder)
    headers = [f for f in os.listdir(path) if f.endswith(".h")]
    if not headers:
        raise SystemExit(f"no header in {folder}")
    return f"{folder}/{min(headers, key=lambda f: (os.path.getsize(os.path.join(path, f)), f))}"


def layer_commands(build, core):
    """layer -> (directory, argument list with {} for the source file) of one
    source of the library <core>_<layer>."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    found = {}
    for e in entries:
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        output = e.get("output") or (args[args.index("-o") + 1] if "-o" in args[:-1] else "")
        marker = f"CMakeFiles/{core}_"
        if marker not in output:
            continue
        layer = output.split(marker, 1)[1].split(".dir/", 1)[0]
        if layer in found:
            continue
        kept, skip = [], False
        for a in args:
            if skip:
                skip = False
            elif a in ("-o", "-MF", "-MT"):
                skip = True
            elif a in ("-MD", "-c"):
                pass
            elif os.path.abspath(os.path.join(e["directory"], a)) == os.path.abspath(e["file"]):
                kept.append("{}")
            else:
                kept.append(a)
        # ccache and the like stand before the compiler; the check needs none.
        while kept and os.path.basename(kept[0]) in ("ccache", "sccache"):
            kept.pop(0)
        found[layer] = (e["directory"], kept)
    return found


def compile_text(command, text, scratch, name):
    directory, args = command
    path = os.path.join(scratch, name + ".cpp")
    with open(path, "w") as f:
        f.write(text)
    run = subprocess.run([path if a == "{}" else a for a in args] + ["-fsyntax-only"], cwd=directory,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
    return run.returncode, run.stdout


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    build, core = sys.argv[1], sys.argv[2]
    uses = {}
    for spec in sys.argv[3:]:
        layer, _, folders = spec.partition("=")
        uses[layer] = [f for f in folders.split(",") if f]
    commands = layer_commands(build, core)
    failures, checked = [], 0
    with tempfile.TemporaryDirectory(prefix="zv-layers-") as scratch:
        for layer in uses:
            if layer not in commands:
                continue   # a layer without sources has no library
            allowed = [layer] + uses[layer]
            command = commands[layer]
            text = "".join(f'#include "{smallest_header(f)}"\n' for f in allowed)
            code, out = compile_text(command, text, scratch, f"{layer}-allowed")
            checked += 1
            if code != 0:
                failures.append(f"{layer}: may include {', '.join(allowed)}, but this did not build:\n{text}{out}")
            for folder in [f for f in uses if f not in allowed] + BACKENDS:
                header = smallest_header(folder)
                code, out = compile_text(command, f'#include "{header}"\n', scratch, f"{layer}-{folder.replace('/', '-')}")
                checked += 1
                if code == 0 or header not in out:
                    failures.append(f"{layer}: including {header} built (or failed for another reason):\n{out}")
            for header in PLATFORM_HEADERS:
                code, out = compile_text(command, f"#include <{header}>\n", scratch, f"{layer}-system")
                checked += 1
                if code == 0 or header not in out:
                    failures.append(f"{layer}: including <{header}> built (or failed for another reason):\n{out}")
    missing = [layer for layer in uses if layer not in commands]
    if len(missing) == len(uses):
        print(f"no library of a layer in {build}/compile_commands.json")
        return 1
    for f in failures:
        print("FAILED " + f)
    print(f"{checked - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

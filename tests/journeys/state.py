"""The whole state a player's machine holds of the launcher, as one flat table
of rows: every file under the places the launcher writes to (the installed
copy named by the release whose bytes it holds), every shortcut with the
program, arguments and working folder it names and what that file now is,
the log-on entry, the settings keys and every leftover temporary. Two states
compare as tables; a difference prints row by row."""

import configparser
import os
import struct

ABSENT = "(absent)"


# ---------------------------------------------------------------------------
# Shortcut files.
def read_lnk(path):
    """Target, arguments and working folder of a Windows shell link (the
    documented layout: header, optional item list, link information with the
    local base path, then the counted strings)."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C:
        raise ValueError(f"{path} is not a shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x01:   # HasLinkTargetIDList
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = ""
    if flags & 0x02:   # HasLinkInfo
        size, header = struct.unpack_from("<II", data, at)
        info_flags = struct.unpack_from("<I", data, at + 8)[0]
        if info_flags & 0x01:
            if header >= 0x24:
                start = at + struct.unpack_from("<I", data, at + 0x1C)[0]
                end = data.index(b"\0\0", start)
                end += (end - start) % 2
                target = data[start:end].decode("utf-16-le")
            else:
                start = at + struct.unpack_from("<I", data, at + 0x10)[0]
                target = data[start:data.index(b"\0", start)].decode("mbcs" if os.name == "nt" else "latin-1")
        at += size
    unicode = bool(flags & 0x80)
    strings = {}
    for bit, name in ((0x04, "name"), (0x08, "relative"), (0x10, "folder"), (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            at += 2
            width = 2 if unicode else 1
            raw = data[at:at + count * width]
            at += count * width
            strings[name] = raw.decode("utf-16-le" if unicode else "latin-1").split("\0")[0]
    return target, strings.get("arguments", ""), strings.get("folder", "")


def read_desktop_entry(path):
    """Program, arguments and working folder of a desktop entry (the
    launcher's own form: every Exec word in double quotes)."""
    keys = read_ini(path).get("Desktop Entry", {})
    words, word, quoted, escaped = [], "", False, False
    for c in keys.get("Exec", "") + " ":
        if escaped:
            word, escaped = word + c, False
        elif c == "\\" and quoted:
            escaped = True
        elif c == '"':
            quoted = not quoted
        elif c == " " and not quoted:
            if word:
                words.append(word.replace("%%", "%"))
            word = ""
        else:
            word += c
    return (words[0] if words else ""), " ".join(words[1:]), keys.get("Path", "")


def read_ini(path):
    """Sections and keys of an INI file (UTF-16 with a byte-order mark, UTF-8,
    or the system's code page), keys as they are spelled."""
    with open(path, "rb") as f:
        raw = f.read()
    if raw.startswith((b"\xff\xfe", b"\xfe\xff")):
        text = raw.decode("utf-16")
    else:
        try:
            text = raw.decode("utf-8-sig")
        except UnicodeDecodeError:
            text = raw.decode("gbk", errors="replace")
    parser = configparser.RawConfigParser(strict=False, interpolation=None)
    parser.optionxform = str
    parser.read_string(text)
    return {s: dict(parser.items(s)) for s in parser.sections()}


# ---------------------------------------------------------------------------
class TStateReader:
    """Reads a machine's state. The machine names its places (label -> folder
    on this host), the programs whose bytes are known (label -> bytes), how a
    path the launcher wrote maps to this host, how its shortcuts are read, and
    which names in its temporary folders are the launcher's."""

    def __init__(self, machine, programs):
        self.machine = machine
        self.programs = programs

    def what_is(self, host_path):
        if not os.path.isfile(host_path):
            return ABSENT
        with open(host_path, "rb") as f:
            data = f.read()
        for label, known in self.programs.items():
            if data == known:
                return label
        return "another file"

    def label_of(self, host_path):
        """A host path as place/relative path, so rows read the same on every machine."""
        real = os.path.realpath(host_path)
        for place, (folder, _) in sorted(self.machine.places().items(), key=lambda p: -len(p[1][0])):
            root = os.path.realpath(folder)
            if real == root or real.startswith(root + os.sep):
                return os.path.join(place, os.path.relpath(real, root)).rstrip("/.")
        return host_path

    def link_row(self, host_path):
        try:
            target, arguments, folder = self.machine.read_link(host_path)
        except (ValueError, struct.error, configparser.Error):
            # Read while the launcher writes it (the shell writes links in
            # place): a reading of its own, which the settled state never has.
            return "unreadable link"
        target_host = self.machine.host_path(target)
        row = f"link to {self.label_of(target_host)} ({self.what_is(target_host)})"
        if arguments:
            row += f" {arguments}"
        return row + f", in {self.label_of(self.machine.host_path(folder)) if folder else '(no folder)'}"

    def logon_row(self):
        command = self.machine.logon_command()
        if not command:
            return ABSENT
        program, arguments = command
        host = self.machine.host_path(program)
        return f"starts {self.label_of(host)} ({self.what_is(host)}) {arguments}".strip()

    def capture(self):
        rows = {}
        for place, (folder, recursive) in self.machine.places().items():
            if not os.path.isdir(folder):
                continue
            for parent, dirs, files in os.walk(folder):
                rel_parent = os.path.relpath(parent, folder)
                if not recursive:
                    dirs[:] = []
                for name in list(dirs):
                    key = os.path.normpath(os.path.join(place, rel_parent, name))
                    if key in self.machine.FOLDERS_AS_ONE:
                        rows[key] = self.machine.FOLDERS_AS_ONE[key]
                        dirs.remove(name)
                dirs.sort()
                if not files and not dirs and rel_parent != "." and place not in self.machine.LEFTOVER_PLACES:
                    rows[os.path.join(place, rel_parent)] = "empty folder"
                for name in sorted(files):
                    path = os.path.join(parent, name)
                    key = os.path.normpath(os.path.join(place, rel_parent, name))
                    if place in self.machine.LEFTOVER_PLACES:
                        if self.machine.is_leftover(name):
                            rows[key] = "leftover"
                    elif name.endswith(self.machine.LINK) and place != "autostart":
                        rows[key] = self.link_row(path)
                    elif name == self.machine.SETTINGS:
                        for section, keys in read_ini(path).items():
                            for k, v in keys.items():
                                # What identifies a refused file (its tag, time, size)
                                # is the server's; the version stands for it here.
                                if section.lower() == "update" and k.lower() != "refusedversion":
                                    continue
                                rows[f"{key} [{section}] {k}"] = v
                    elif name in self.machine.LOGS:
                        rows[key] = "diagnostics log"
                    else:
                        rows[key] = self.what_is(path)
        rows["log-on entry"] = self.logon_row()
        rows["launchers running"] = str(self.machine.running())
        return rows


def differences(expected, found):
    """Rows that differ, as (row, expected, found)."""
    return [(k, expected.get(k, ABSENT), found.get(k, ABSENT))
            for k in sorted(set(expected) | set(found)) if expected.get(k, ABSENT) != found.get(k, ABSENT)]


def table(rows):
    width = max((len(k) for k in rows), default=0)
    return "\n".join(f"    {k:<{width}}  {v}" for k, v in sorted(rows.items()))


def difference_table(expected, found):
    lines = []
    for row, want, got in differences(expected, found):
        lines.append(f"    {row}\n        expected: {want}\n        found:    {got}")
    return "\n".join(lines)

"""The two machines a player has: Windows (the Windows program under Wine in a
throw-away prefix, WinHTTP through the loopback platform as its proxy) and
Linux (the Linux program under Xvfb with private XDG folders). Each says where
the launcher's places are, reads its shortcuts and log-on entry, starts
programs as the shell does and answers the launcher's boxes as a player."""

import os
import re
import shutil
import subprocess
import time

import road
from state import read_desktop_entry, read_lnk

PRODUCT = "ZenqoVarkon"
GROUP = "Zenqo游戏中心"
UNINSTALL_CAPTION = "卸载提示"


def wait_until(probe, timeout, what):
    return road.wait_until(probe, timeout, what, interval=0.25)


class TMachine:
    """What both machines share: the desktop, the launcher's environment and
    the boxes it shows."""

    SETTINGS = "lander.ini"
    LOGS = ("lander.log", "lander.1.log")

    def __init__(self, desk, work):
        self.desk, self.work = desk, work
        self.home = os.path.join(work, "home")
        self.proxy = None
        self.started = []

    def reap_started(self):
        """Collects the processes this machine started (killed if they linger)."""
        for proc in self.started:
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
        self.started = []

    def downloads(self):
        return os.path.join(self.home, "Downloads")

    def download_file(self):
        return os.path.join(self.downloads(), self.DOWNLOAD)

    def put_download(self, data):
        os.makedirs(self.downloads(), exist_ok=True)
        with open(self.download_file(), "wb") as f:
            f.write(data)
        os.chmod(self.download_file(), 0o755)

    def start_download(self):
        return self.start(self.download_file(), [], self.downloads())

    def start_link(self, place, name):
        """Starts what a shortcut names, in its working folder, as the shell does."""
        target, arguments, folder = self.read_link(os.path.join(self.places()[place][0], name))
        return self.start(self.host_path(target), arguments.split(), self.host_path(folder))

    def start_logon(self):
        program, arguments = self.logon_command()
        return self.start(self.host_path(program), arguments.split(), os.path.dirname(self.host_path(program)))

    def set_logon_entry(self):
        """What the tray menu's start-at-log-on item does: the entry, and the
        choice kept in the settings file."""
        self.write_logon_entry()
        with open(os.path.join(self.data_dir(), self.SETTINGS), "w", newline="") as f:
            f.write("[Operate]\r\nAutoRun=1\r\n")

    # -- boxes --------------------------------------------------------------
    def boxes(self, caption):
        """Visible windows called caption that are boxes (not the launcher's big windows)."""
        found = []
        for wid in self.desk.find_windows(name=f"^{re.escape(caption)}$"):
            try:
                g = self.desk.geometry(wid)
            except road.RoadError:
                continue
            if g[2] < 700 and g[3] < 400:
                found.append(wid)
        return found

    def answer(self, caption, button, buttons, timeout=60):
        """Waits for a box called caption and presses its button (0: the first of buttons)."""
        wid = wait_until(lambda: (self.boxes(caption) or [None])[0], timeout, f"a box called {caption}")
        time.sleep(0.5)   # laid out and taking input
        self.press(wid, button, buttons)
        # The next question may come up at once, under the same window id.
        try:
            wait_until(lambda: wid not in self.boxes(caption), 3, f"the box {caption} to close")
        except road.RoadError:
            time.sleep(0.5)

    def confirm_update_notice(self):
        self.answer(PRODUCT, 0, 1)

    def no_box_for(self, seconds):
        """Fails when a box of the launcher comes up within seconds."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.boxes(PRODUCT):
                raise road.RoadError("a box came up where the launcher had nothing to say")
            time.sleep(0.5)

    def confirm_uninstall(self, questions):
        """OK on each question (the first button; Cancel is the default one)."""
        for _ in range(questions):
            self.answer(UNINSTALL_CAPTION, 0, 2)


# ---------------------------------------------------------------------------
class TWindows(TMachine):
    EXE = "vk.exe"
    LINK = ".lnk"
    DOWNLOAD = "ZenqoVarkon-setup.exe"
    UPDATE_SUFFIX = ".exe"
    DIRECT = True   # WinHTTP's automatic proxy: straight to the download host
    UNINST = "uninst.lnk"
    GROUP_LINKS = os.path.join("Programs", GROUP, PRODUCT)
    EXTRA_DATA = {}
    FOLDERS_AS_ONE = {}
    LEFTOVER_PLACES = ("temp",)
    RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"

    def __init__(self, desk, work, roots):
        super().__init__(desk, work)
        self.prefix = os.path.join(work, "prefix")
        self.user = os.environ.get("USER") or subprocess.run(["id", "-un"], capture_output=True,
                                                             text=True).stdout.strip()
        self.env = dict(desk.env, WINEPREFIX=self.prefix, HOME=self.home, WINEDEBUG="-all", WINEARCH="win64",
                        WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d")
        for var in ("https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"):
            self.env.pop(var, None)
        os.makedirs(os.path.join(self.home, "Desktop"), exist_ok=True)
        os.makedirs(self.downloads(), exist_ok=True)
        self.wine("wineboot", "-i", timeout=300)
        self.wineserver("-w")
        self.trust_roots(roots)

    def press(self, wid, button, buttons):
        """Keys, as the Windows boxes take them: the focus starts on the
        default (here the last) button, Shift+Tab moves it back one."""
        self.desk.run("xdotool", "windowactivate", "--sync", str(wid))
        self.desk.run("xdotool", "windowfocus", "--sync", str(wid))
        self.desk.xdo("key", *(["shift+Tab"] * (buttons - 1 - button) + ["Return"]))

    def wine(self, *args, timeout=240):
        return subprocess.run(["wine", *args], env=self.env, capture_output=True, timeout=timeout)

    def wineserver(self, *args):
        subprocess.run(["wineserver", *args], env=self.env, capture_output=True, timeout=120)

    def trust_roots(self, ders):
        """The test certificates become trusted roots of the user, as a real
        publisher's chain is: only the pins tell them apart. Written as the
        system store keeps them (a property list holding the encoded
        certificate, under its SHA-1 hash)."""
        import hashlib
        import struct
        lines = ["Windows Registry Editor Version 5.00", ""]
        for der_path in ders:
            with open(der_path, "rb") as f:
                der = f.read()
            blob = struct.pack("<III", 32, 1, len(der)) + der
            name = hashlib.sha1(der).hexdigest().upper()
            lines.append(rf"[HKEY_CURRENT_USER\Software\Microsoft\SystemCertificates\Root\Certificates\{name}]")
            text = ",".join(f"{b:02x}" for b in blob)
            lines += [f'"Blob"=hex:{text}', ""]
        reg = os.path.join(self.work, "roots.reg")
        with open(reg, "w", encoding="utf-16") as f:
            f.write("\r\n".join(lines))
        self.wine("regedit", "/S", "Z:" + reg.replace("/", "\\"))
        self.wineserver("-w")

    def appdata(self, *parts):
        return os.path.join(self.prefix, "drive_c", "users", self.user, "AppData", *parts)

    def places(self):
        """Label -> (folder, whether its subfolders count)."""
        start_menu = self.appdata("Roaming", "Microsoft", "Windows", "Start Menu")
        return {"data": (os.path.join(self.prefix, "drive_c", "ProgramData", "Zenqo"), True),
                "user data": (self.appdata("Local", "Zenqo"), True),
                "desktop": (os.path.join(self.home, "Desktop"), True),
                "start menu": (start_menu, False),
                "programs": (os.path.join(start_menu, "Programs", GROUP), True),
                "downloads": (self.downloads(), True),
                "temp": (self.appdata("Local", "Temp"), True)}

    def data_dir(self):
        return os.path.join(self.places()["data"][0], "vk")

    @staticmethod
    def is_leftover(name):
        low = name.lower()
        return low.endswith("_update.exe") or "vkuninstmyself" in low or low.startswith(("vk.exe", "zenqovarkon"))

    def host_path(self, path):
        if not path:
            return ""
        drive, rest = path[:2].upper(), path[2:].replace("\\", "/").lstrip("/")
        if drive == "Z:":
            return "/" + rest
        if drive == "C:":
            return os.path.join(self.prefix, "drive_c", rest)
        return path

    def windows_path(self, host):
        drive_c = os.path.join(self.prefix, "drive_c")
        if host.startswith(drive_c + "/"):
            return "C:\\" + os.path.relpath(host, drive_c).replace("/", "\\")
        return "Z:" + host.replace("/", "\\")

    @staticmethod
    def read_link(path):
        return read_lnk(path)

    def start(self, program, arguments, folder):
        """program in folder (the Unix working folder becomes the Windows
        current folder, as the shell sets a shortcut's)."""
        proc = subprocess.Popen(["wine", self.windows_path(program), *arguments], cwd=folder, env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.started.append(proc)
        return proc

    # The Run value is read from and written to the user's registry file
    # itself: "wine reg" can hang for minutes on a loaded machine. Wine keeps
    # the file up to date within half a minute and when its server ends; it
    # is written only while no Wine process runs.
    RUN_SECTION = r"[Software\\Microsoft\\Windows\\CurrentVersion\\Run]"

    def user_reg(self):
        return os.path.join(self.prefix, "user.reg")

    def run_values(self):
        """The Run key's lines of the registry file, and the file's lines."""
        with open(self.user_reg(), encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")
        inside, found = False, []
        for i, line in enumerate(lines):
            if line.startswith("["):
                inside = line.split("]")[0] + "]" == self.RUN_SECTION
            elif inside and line.startswith(f'"{PRODUCT}"='):
                found.append(i)
        return found, lines

    def logon_value(self):
        found, lines = self.run_values()
        if not found:
            return None
        raw = lines[found[0]].split("=", 1)[1]
        if not raw.startswith('"'):
            return raw
        return raw[1:-1].replace('\\"', '"').replace("\\\\", "\\")

    def logon_command(self):
        value = self.logon_value()
        if not value:
            return None
        m = re.fullmatch(r'"([^"]*)"\s*(.*)', value)
        return (m.group(1), m.group(2)) if m else (value, "")

    def edit_run_value(self, value):
        """Sets (or with None removes) the Run value, with no Wine process running."""
        self.stop_launchers()
        found, lines = self.run_values()
        for i in reversed(found):
            del lines[i]
        if value is not None:
            text = f'"{PRODUCT}"="' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'
            at = next((i for i, line in enumerate(lines) if line.split("]")[0] + "]" == self.RUN_SECTION), None)
            if at is None:
                lines += ["", f"{self.RUN_SECTION} 0", text]
            else:
                at += 1
                while at < len(lines) and lines[at].startswith("#"):
                    at += 1
                lines.insert(at, text)
        with open(self.user_reg(), "w", encoding="utf-8") as f:
            f.write("\n".join(lines))

    def write_logon_entry(self):
        self.edit_run_value('"C:\\ProgramData\\Zenqo\\vk\\vk.exe" /autorun')

    def launchers(self):
        """Ids of the launcher processes in this prefix (any program file of ours)."""
        found = []
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open(f"/proc/{pid}/environ", "rb") as f:
                    if f"WINEPREFIX={self.prefix}".encode() not in f.read().split(b"\0"):
                        continue
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    first = f.read().split(b"\0")[0].decode("utf-8", "replace")
            except OSError:
                continue
            name = first.replace("\\", "/").rsplit("/", 1)[-1].lower()
            if name in ("vk.exe", self.DOWNLOAD.lower()) or name.endswith("_update.exe"):
                found.append(int(pid))
        return found

    def running(self):
        return len(self.launchers())

    def stop_launchers(self):
        self.wineserver("-k")
        self.wineserver("-w")
        self.reap_started()

    def reset(self):
        """A machine without the launcher: every place emptied, no log-on entry."""
        self.stop_launchers()
        for label, (folder, _) in self.places().items():
            if label == "temp":
                for name in os.listdir(folder) if os.path.isdir(folder) else []:
                    if self.is_leftover(name):
                        os.remove(os.path.join(folder, name))
            elif label in ("desktop", "downloads", "start menu"):
                for name in os.listdir(folder) if os.path.isdir(folder) else []:
                    path = os.path.join(folder, name)
                    if os.path.isfile(path) and name.startswith(PRODUCT):
                        os.remove(path)
            else:
                shutil.rmtree(folder, ignore_errors=True)
        self.edit_run_value(None)

    def close(self):
        self.stop_launchers()


# ---------------------------------------------------------------------------
class TLinux(TMachine):
    EXE = "vk"
    LINK = ".desktop"
    DOWNLOAD = "ZenqoVarkon-setup"
    UPDATE_SUFFIX = "-linux"
    DIRECT = False
    UNINST = "uninst.desktop"
    GROUP_LINKS = os.path.join(GROUP, PRODUCT)
    EXTRA_DATA = {"vk/vk.png": "another file"}
    # The page engine keeps its profile in the data folder; its files are the engine's business.
    FOLDERS_AS_ONE = {"data/vk/webkit": "the page engine's folder"}
    LEFTOVER_PLACES = ("temp", "runtime")

    def __init__(self, desk, work, roots=None):
        super().__init__(desk, work)
        self.xdg = {var: os.path.join(work, sub) for var, sub in
                    (("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache"),
                     ("XDG_STATE_HOME", "state"), ("XDG_RUNTIME_DIR", "runtime"), ("TMPDIR", "tmp"))}
        self.make_folders()

    def press(self, wid, button, buttons):
        """A click on the button, as the GTK boxes lay them out: one row
        along the bottom, the first on the left, as wide as each other."""
        x, y, width, height = self.desk.geometry(wid)
        self.desk.xdo("mousemove", 0, 0)   # a move to where the pointer already is would never end
        self.desk.click(x + width * (2 * button + 1) // (2 * buttons), y + height - 20)

    def make_folders(self):
        for path in [*self.xdg.values(), os.path.join(self.home, "Desktop"), self.downloads()]:
            os.makedirs(path, mode=0o700, exist_ok=True)
        os.chmod(self.xdg["XDG_RUNTIME_DIR"], 0o700)

    def places(self):
        data = self.xdg["XDG_DATA_HOME"]
        return {"data": (os.path.join(data, "Zenqo"), True),
                "desktop": (os.path.join(self.home, "Desktop"), True),
                "start menu": (os.path.join(data, "applications"), False),
                "programs": (os.path.join(data, "applications", GROUP), True),
                "downloads": (self.downloads(), True),
                "temp": (self.xdg["TMPDIR"], True),
                "runtime": (self.xdg["XDG_RUNTIME_DIR"], True)}

    def data_dir(self):
        return os.path.join(self.places()["data"][0], "vk")

    @staticmethod
    def is_leftover(name):
        return name.endswith("_update.exe") or "vkuninstmyself" in name or name.startswith(("vk", PRODUCT))

    @staticmethod
    def host_path(path):
        return path

    @staticmethod
    def read_link(path):
        return read_desktop_entry(path)

    def env(self):
        env = road.launcher_env(self, self.desk.env, os.path.join(self.work, "unused-home"))
        env.update(self.xdg, HOME=self.home)
        return env

    def start(self, program, arguments, folder):
        proc = subprocess.Popen([program, *arguments], cwd=folder, env=self.env(), start_new_session=True,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.started.append(proc)
        return proc

    def logon_file(self):
        return os.path.join(self.xdg["XDG_CONFIG_HOME"], "autostart", PRODUCT + ".desktop")

    def logon_command(self):
        if not os.path.isfile(self.logon_file()):
            return None
        program, arguments, _ = read_desktop_entry(self.logon_file())
        return program, arguments

    def write_logon_entry(self):
        os.makedirs(os.path.dirname(self.logon_file()), exist_ok=True)
        with open(self.logon_file(), "w") as f:
            f.write(f'[Desktop Entry]\nType=Application\nName={PRODUCT}\n'
                    f'Exec="{os.path.join(self.data_dir(), "vk")}" /autorun\n')

    def launchers(self):
        found = []
        names = {os.path.join(self.data_dir(), "vk"), self.download_file()}
        for pid in os.listdir("/proc"):
            if pid.isdigit():
                try:
                    exe = os.readlink(f"/proc/{pid}/exe")
                except OSError:
                    continue
                if exe.replace(" (deleted)", "") in names or exe.endswith("_update.exe"):
                    found.append(int(pid))
        return found

    def running(self):
        return len(self.launchers())

    def stop_launchers(self):
        for pid in self.launchers():
            try:
                os.kill(pid, 15)
            except ProcessLookupError:
                pass
        wait_until(lambda: not self.launchers(), 20, "the launchers to end")
        self.reap_started()

    def reset(self):
        self.stop_launchers()
        for path in [*self.xdg.values(), self.home]:
            shutil.rmtree(path, ignore_errors=True)
        self.make_folders()

    def close(self):
        self.stop_launchers()

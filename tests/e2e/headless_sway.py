"""sway on its headless backend, for the end-to-end tests under Wayland: one
1920 x 1080 output, software rendering, no input device of its own (the
tests' client adds its own, wayland_client.py), no X server. sway will not
run as root: as root it runs as nobody, with an XDG_RUNTIME_DIR of nobody's
(mode 700), to which root's clients connect all the same. Its tree through
swaymsg, the output's picture through grim."""

import glob
import json
import os
import shutil
import subprocess
import tempfile

from harness import Failure, check, stop_process, wait_for

# HEADLESS-1's size, pixels. The picture fills 1440 x 1080 of it, 2.25 and 3.09
# times its size: between whole multiples, yet each pixel's centre is its own colour.
OUTPUT = (1920, 1080)
NOBODY = 65534        # uid and gid sway runs as, when the tests run as root
CONFIG = """output HEADLESS-1 resolution {w}x{h} position 0 0
xwayland disable
default_border none
default_floating_border none
"""


def missing_tools():
    need = ["sway", "swaymsg", "grim"] + (["setpriv"] if os.geteuid() == 0 else [])
    return [t for t in need if shutil.which(t) is None]


class HeadlessSway:
    def __init__(self):
        missing = missing_tools()
        check(not missing, "cannot run the Wayland tests: %s not installed (scripts/setup installs sway and grim)"
              % ", ".join(missing))
        self.dir = tempfile.mkdtemp(prefix="velmor-sway-")
        os.chmod(self.dir, 0o755)  # nobody reads the configuration in it
        config = os.path.join(self.dir, "config")
        with open(config, "w") as f:
            f.write(CONFIG.format(w=OUTPUT[0], h=OUTPUT[1]))
        os.chmod(config, 0o644)
        self.runtime = os.path.join(self.dir, "run")
        os.mkdir(self.runtime, 0o700)
        command = ["sway", "-c", config]
        if os.geteuid() == 0:
            os.chown(self.runtime, NOBODY, NOBODY)
            command = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"] + command
        self.log = os.path.join(self.dir, "sway.log")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.dir, "XDG_RUNTIME_DIR": self.runtime,
               "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"}
        with open(self.log, "wb") as log:
            self.proc = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.display = self.ipc = None
        try:
            self.ipc = wait_for("sway's IPC socket", lambda: self._socket("sway-ipc.*.sock"), 10)
            socket = wait_for("sway's Wayland socket", lambda: self._socket("wayland-[0-9]"), 10)
            self.display = os.path.basename(socket)
            wait_for("sway to answer", lambda: self.msg("-t", "get_outputs", check_rc=False) is not None, 10)
        except BaseException as e:
            said = self._log_tail()
            self.stop()
            if isinstance(e, Failure):
                raise Failure("%s; sway said: %s" % (e, said)) from None
            raise

    def _socket(self, pattern):
        check(self.proc.poll() is None, "sway ended with status %s" % self.proc.poll())
        found = glob.glob(os.path.join(self.runtime, pattern))
        return found[0] if found else None

    def _log_tail(self):
        try:
            with open(self.log, errors="replace") as f:
                return " | ".join(f.read().strip().splitlines()[-4:])
        except OSError:
            return "(no log)"

    def env(self):
        """What a client of this compositor needs in its environment."""
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.display, SWAYSOCK=self.ipc)
        return env

    def msg(self, *args, check_rc=True):
        """swaymsg's answer, parsed; None when it failed and check_rc is off."""
        r = subprocess.run(["swaymsg", "-r"] + list(args), env=self.env(), capture_output=True, text=True,
                           timeout=10)
        if r.returncode != 0:
            check(not check_rc, "swaymsg %s failed: %s %s" % (" ".join(args), r.stdout.strip(), r.stderr.strip()))
            return None
        return json.loads(r.stdout)

    def command(self, text):
        for reply in self.msg(text):
            check(reply.get("success"), "sway refused %r: %s" % (text, reply.get("error")))

    def window(self, app_id):
        """The tree's node of the window with that app id, or None."""
        nodes = [self.msg("-t", "get_tree")]
        while nodes:
            n = nodes.pop()
            if n.get("app_id") == app_id:
                return n
            nodes += n.get("nodes", []) + n.get("floating_nodes", [])
        return None

    def screenshot(self):
        """The output as rows of 0xRRGGBB, through grim."""
        r = subprocess.run(["grim", "-t", "ppm", "-"], env=self.env(), capture_output=True, timeout=10)
        check(r.returncode == 0, "grim failed: %s" % r.stderr.decode(errors="replace").strip())
        data = r.stdout
        fields, pos = [], 0
        while len(fields) < 4:  # P6, width, height, maximum value, each followed by one blank
            end = pos
            while data[end:end + 1] not in (b" ", b"\n", b"\t", b"\r"):
                end += 1
            fields.append(data[pos:end])
            pos = end + 1
        check(fields[0] == b"P6" and fields[3] == b"255", "grim wrote no 8-bit PPM: %r" % fields)
        width, height = int(fields[1]), int(fields[2])
        pixels = data[pos:pos + width * height * 3]
        check(len(pixels) == width * height * 3, "grim's picture is short")
        return width, height, pixels

    def stop(self):
        stop_process(self.proc)
        shutil.rmtree(self.dir, ignore_errors=True)

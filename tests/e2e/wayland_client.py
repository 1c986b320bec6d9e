"""A Wayland client of the tests' own (Python standard library, the wire
protocol written out) that holds a virtual pointer and a virtual keyboard on
the compositor's seat for as long as it lives: a device that comes and goes
around each event is never seen by the program under test, and a keyboard
that comes only with a key makes the window take its keyboard while the key
is held. Every request is followed by a round trip, so when a call returns
the compositor has handled it. Speaks to wlroots compositors (sway):
zwlr_virtual_pointer_v1 and zwp_virtual_keyboard_v1.

Positions are output-layout pixels; keys are evdev codes of the client's own
keymap (KEYS)."""

import os
import socket
import struct
import time

WL_DISPLAY = 1                  # the display's object id, fixed by the protocol
BTN_LEFT, BTN_RIGHT = 0x110, 0x111
# The keyboard's keymap: one nameless layout, as a virtual keyboard's is;
# keycode = evdev code + 8. No keyboard data of the system is needed. Beside
# the window's keys and those that drive the pointer, letters that mean
# nothing to it.
SYMBOLS = ["F11", "Alt_L", "Return", "BackSpace", "Right"] + list("abcdefghij")
KEYS = {name: code for code, name in enumerate(SYMBOLS, 1)}
KEYMAP = """xkb_keymap {
  xkb_keycodes { minimum = 8; maximum = %d; %s };
  xkb_types { type "ONE_LEVEL" { modifiers = none; level_name[Level1] = "Any"; }; };
  xkb_compatibility { };
  xkb_symbols {
    %s
    modifier_map Mod1 { <K2> };
  };
};
""" % (len(SYMBOLS) + 8, " ".join("<K%d> = %d;" % (c, c + 8) for c in KEYS.values()),
       "\n    ".join('key <K%d> { type = "ONE_LEVEL", symbols[Group1] = [ %s ] };' % (c, n) for n, c in KEYS.items()))
ALT_MASK = 1 << 3  # Mod1, Alt, in a modifiers mask: Shift, Lock, Control, Mod1, ...


class ProtocolError(Exception):
    pass


def _string(s):
    b = s.encode() + b"\0"
    return struct.pack("<I", len(b)) + b + b"\0" * (-len(b) % 4)


class Connection:
    """One connection to the compositor named by WAYLAND_DISPLAY in
    XDG_RUNTIME_DIR (taken from `env`), with its registry's globals."""

    def __init__(self, env):
        path = os.path.join(env["XDG_RUNTIME_DIR"], env.get("WAYLAND_DISPLAY", "wayland-0"))
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.next_id = 2
        self.buffer = b""
        self.globals = {}  # interface: (name, version)
        self.registry = self.new_id()
        self.send(WL_DISPLAY, 1, struct.pack("<I", self.registry))  # wl_display.get_registry
        self.roundtrip()

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, payload=b""):
        self.sock.sendall(struct.pack("<II", obj, ((8 + len(payload)) << 16) | opcode) + payload)

    def _events(self, timeout):
        self.sock.settimeout(timeout)
        try:
            data = self.sock.recv(65536)
        except socket.timeout:
            return
        if not data:
            raise ProtocolError("the compositor closed the connection")
        self.buffer += data
        while len(self.buffer) >= 8:
            obj, word = struct.unpack_from("<II", self.buffer)
            size = word >> 16
            if len(self.buffer) < size:
                break
            body, self.buffer = self.buffer[8:size], self.buffer[size:]
            yield obj, word & 0xFFFF, body

    def roundtrip(self, timeout=5.0):
        """Waits until the compositor has handled every request sent so far;
        reads the registry's globals on the way and fails on a protocol error."""
        callback = self.new_id()
        self.send(WL_DISPLAY, 0, struct.pack("<I", callback))  # wl_display.sync
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise ProtocolError("no answer from the compositor in %.0f s" % timeout)
            for obj, opcode, body in self._events(left):
                if obj == callback and opcode == 0:  # wl_callback.done
                    return
                if obj == WL_DISPLAY and opcode == 0:  # wl_display.error: object, code, message
                    _, code, length = struct.unpack_from("<III", body)
                    raise ProtocolError("protocol error %d: %s" % (code, body[12:12 + length - 1].decode()))
                if obj == self.registry and opcode == 0:  # wl_registry.global: name, interface, version
                    name, length = struct.unpack_from("<II", body)
                    interface = body[8:8 + length - 1].decode()
                    (version,) = struct.unpack_from("<I", body, 8 + length + (-length % 4))
                    self.globals[interface] = (name, version)

    def bind(self, interface, version):
        if interface not in self.globals:
            raise ProtocolError("the compositor offers no %s" % interface)
        name, _ = self.globals[interface]
        new = self.new_id()
        self.send(self.registry, 0, struct.pack("<I", name) + _string(interface) + struct.pack("<II", version, new))
        return new

    def close(self):
        self.sock.close()


class Devices:
    """The virtual pointer, and the virtual keyboard once `add_keyboard` has
    made it, on the compositor's seat; `stop` removes them."""

    def __init__(self, env, output_size):
        self.c = Connection(env)
        self.width, self.height = output_size
        self.t0 = time.monotonic()
        self.seat = self.c.bind("wl_seat", 1)
        manager = self.c.bind("zwlr_virtual_pointer_manager_v1", 1)
        self.pointer = self.c.new_id()
        self.c.send(manager, 0, struct.pack("<II", self.seat, self.pointer))  # create_virtual_pointer
        self.keyboard = None
        self.c.roundtrip()

    def _ms(self):
        return int((time.monotonic() - self.t0) * 1000) & 0xFFFFFFFF

    def move(self, x, y):
        """The pointer to output pixel (x, y)."""
        self.c.send(self.pointer, 1, struct.pack("<IIIII", self._ms(), int(x), int(y), self.width, self.height))
        self.c.send(self.pointer, 4)  # frame
        self.c.roundtrip()

    def button(self, code, down):
        self.c.send(self.pointer, 2, struct.pack("<III", self._ms(), code, 1 if down else 0))
        self.c.send(self.pointer, 4)
        self.c.roundtrip()

    def add_keyboard(self, held=()):
        """Makes the virtual keyboard, uploads its keymap and presses the keys
        `held`, in one message to the compositor, which handles it whole
        before any other client is answered: the seat gains its keyboard with
        the keys already down, so a window takes the keyboard while they are
        held."""
        manager = self.c.bind("zwp_virtual_keyboard_manager_v1", 1)
        self.keyboard = self.c.new_id()
        text = KEYMAP.encode() + b"\0"
        requests = [(manager, 0, struct.pack("<II", self.seat, self.keyboard)),  # create_virtual_keyboard
                    (self.keyboard, 0, struct.pack("<II", 1, len(text)))]  # keymap: xkb v1, the fd, its size
        for name in held:
            requests.append((self.keyboard, 1, struct.pack("<III", self._ms(), KEYS[name], 1)))  # key: pressed
        message = b"".join(struct.pack("<II", obj, ((8 + len(p)) << 16) | op) + p for obj, op, p in requests)
        fd = os.memfd_create("velmor-e2e-keymap")
        try:
            os.write(fd, text)
            socket.send_fds(self.c.sock, [message], [fd])
        finally:
            os.close(fd)
        self.c.roundtrip()

    def key(self, name, down):
        self.c.send(self.keyboard, 1, struct.pack("<III", self._ms(), KEYS[name], 1 if down else 0))
        self.c.roundtrip()

    def modifiers(self, depressed):
        self.c.send(self.keyboard, 2, struct.pack("<IIII", depressed, 0, 0, 0))
        self.c.roundtrip()

    def tap(self, name, hold=0.03):
        """A key pressed and released `hold` seconds later."""
        self.key(name, True)
        time.sleep(hold)
        self.key(name, False)

    def remove_keyboard(self):
        if self.keyboard is not None:
            self.c.send(self.keyboard, 3)  # destroy
            self.keyboard = None
            self.c.roundtrip()

    def stop(self):
        try:
            self.remove_keyboard()
            self.c.send(self.pointer, 8)  # destroy
            self.c.roundtrip()
        except (OSError, ProtocolError):
            pass
        self.c.close()

"""The shipped program's drawing rate read from outside its process: the
random generator's state (the symbol RandSeed) advances exactly once per
dot, so it is read from /proc/PID/mem and the generator's steps between two
readings are counted. Also each thread's CPU time, and how soon a press stops
the state from moving."""

import os
import struct
import subprocess
import time

# The random source: seed' = seed * A + C mod 2^32 (machine/console/random_source.h).
LCG_A, LCG_C, MASK = 134775813, 1, 0xFFFFFFFF


def lcg_steps(start, end):
    """How many steps of the generator lead from state start to state end
    (modulo 2^32). The generator has the full period 2^32, so its lowest k
    bits repeat every 2^k steps: the count is found one bit at a time."""
    n, state, a, c = 0, start, LCG_A, LCG_C  # (a, c): a jump of 2^bit steps
    for bit in range(32):
        if (state ^ end) & ((2 << bit) - 1):
            state = (a * state + c) & MASK
            n |= 1 << bit
        a, c = (a * a) & MASK, (a * c + c) & MASK
    return n


def symbol_value(binary, name):
    out = subprocess.run(["nm", "--defined-only", binary], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[2] == name:
            return int(parts[0], 16)
    raise RuntimeError("%s has no symbol %s" % (binary, name))


class SeedReader:
    """The generator's state in the running process, read from its memory."""

    def __init__(self, pid, binary):
        value = symbol_value(binary, "RandSeed")
        with open(binary, "rb") as f:
            position_independent = struct.unpack("<H", f.read(18)[16:18])[0] == 3  # ET_DYN
        base = 0
        if position_independent:
            real = os.path.realpath(binary)
            with open("/proc/%d/maps" % pid) as maps:
                for line in maps:
                    fields = line.split()
                    if len(fields) >= 6 and fields[5] == real and int(fields[2], 16) == 0:
                        base = int(fields[0].split("-")[0], 16)
                        break
        self.address = base + value
        self.fd = os.open("/proc/%d/mem" % pid, os.O_RDONLY)

    def read(self):
        """The state, or None once the process is gone."""
        try:
            data = os.pread(self.fd, 4, self.address)
        except OSError:
            return None
        return struct.unpack("<I", data)[0] if len(data) == 4 else None

    def close(self):
        os.close(self.fd)


def count_dots(seed, seconds, step=0.25):
    """Dots drawn over `seconds`, from readings `step` apart (each step far
    below the 2^32 dots after which the state comes round again)."""
    dots, last = 0, seed.read()
    t0 = time.monotonic()
    while time.monotonic() - t0 < seconds:
        time.sleep(step)
        now = seed.read()
        dots += lcg_steps(last, now)
        last = now
    return dots / (time.monotonic() - t0)


def thread_ticks(pid):
    """{thread id: utime + stime ticks} of every thread of a process."""
    out = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/stat" % (pid, tid)) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            out[int(tid)] = int(fields[11]) + int(fields[12])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return out


def stop_latency_ms(seed, press, settle=0.02, timeout=2.0):
    """Sends the press, then reads the state until it has not moved for
    `settle` seconds: the time from the press to the last reading that
    still saw it move (ms), or None when it never stopped."""
    press()
    sent = time.monotonic()
    last, moved_at = seed.read(), sent
    while time.monotonic() - sent < timeout:
        now = seed.read()
        t = time.monotonic()
        if now is None:  # the process has ended
            return max(0.0, moved_at - sent) * 1e3
        if now != last:
            last, moved_at = now, t
        elif t - moved_at > settle:
            return max(0.0, moved_at - sent) * 1e3
    return None

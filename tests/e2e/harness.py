"""What the end-to-end tests share: an X server of their own, runs of the
real program in it, and reading back what its window shows.

A test module calls main(__doc__) as its entry point, with the arguments
TINTORA FONT_TABLE OUTPUT_DIR, and start_server / stop_server as its
setUpModule / tearDownModule.
"""

import os
import re
import select
import struct
import subprocess
import sys
import time
import unittest
import zlib

import xlib

TINTORA = FONT_TABLE = OUTPUT_DIR = None
DISPLAY = None
display = None
_xvfb = None

CELL_W, CELL_H = 8, 16

# Generous: a loaded machine may run every test at once.
START_TIMEOUT = 10.0
EXIT_TIMEOUT = 5.0


def start_server():
    """Starts an Xvfb of the tests' own, on the first free display."""
    global _xvfb, DISPLAY, display
    log_path = os.path.join(OUTPUT_DIR, "xvfb.log")
    read_end, write_end = os.pipe()
    with open(log_path, "w") as log:
        _xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                                  "-nolisten", "tcp"], pass_fds=[write_end],
                                 stdout=subprocess.DEVNULL, stderr=log)
    os.close(write_end)
    # The number and its new line come in two writes; Xvfb gives up if the
    # pipe is closed before the second.
    deadline = time.monotonic() + START_TIMEOUT
    said = b""
    while not said.endswith(b"\n") and select.select([read_end], [], [], deadline - time.monotonic())[0]:
        chunk = os.read(read_end, 32)
        if not chunk:
            break
        said += chunk
    os.close(read_end)
    number = said.decode().strip()
    DISPLAY = ":" + number
    while number and _xvfb.poll() is None and time.monotonic() < deadline:
        try:
            display = xlib.Display(DISPLAY)
            return
        except RuntimeError:
            time.sleep(0.05)
    _xvfb.kill()
    with open(log_path) as log:
        raise RuntimeError(f"Xvfb did not start on {DISPLAY or 'any display'}:\n{log.read()}")


def stop_server():
    if display:
        display.close()
    if _xvfb:
        _xvfb.terminate()
        _xvfb.wait()


def load_font(path):
    with open(path) as f:
        table = f.read().split("=", 1)[1]
    glyphs = [[int(b, 16) for b in re.findall(r"0x([0-9A-Fa-f]{2})", row)]
              for row in re.findall(r"\{([^{}]*)\}", table)]
    assert len(glyphs) == 256 and all(len(g) == CELL_H for g in glyphs), "unexpected font table"
    return glyphs


def write_png(path, rows):
    """Writes rows of (r, g, b) or (r, g, b, a) pixels as a PNG file."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    colour_type = 6 if len(rows[0][0]) == 4 else 2
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, colour_type, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw)))
        f.write(chunk(b"IEND", b""))


def xdotool(*args):
    out = subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": DISPLAY},
                         capture_output=True, text=True, timeout=START_TIMEOUT)
    return out.stdout.strip()


class Run:
    """One run of the program in the test's X server."""

    def __init__(self, args, program=None, cwd=None):
        program = program or TINTORA
        env = {k: v for k, v in os.environ.items() if not k.startswith("SDL_")}
        env["DISPLAY"] = DISPLAY
        self.process = subprocess.Popen([program, *args], cwd=cwd, env=env)
        self.exited = os.pidfd_open(self.process.pid)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.exited)

    def window(self):
        found = xdotool("search", "--sync", "--pid", str(self.process.pid))
        return int(found.split()[0])

    def exit_code(self, timeout=EXIT_TIMEOUT):
        """The exit code and the moment of the exit, or (None, None) if it
        is still running after timeout seconds."""
        ready, _, _ = select.select([self.exited], [], [], timeout)
        if not ready:
            return None, None
        at = time.monotonic()
        return self.process.wait(), at

    def shows(self, window, expected, name):
        """Waits for the window to show expected; saves what it showed."""
        height, width = len(expected), len(expected[0])
        deadline = time.monotonic() + START_TIMEOUT
        seen = None
        while time.monotonic() < deadline:
            seen = display.pixels(window, width, height)
            if seen == expected:
                break
            time.sleep(0.05)
        if seen:
            write_png(os.path.join(OUTPUT_DIR, name + ".png"), seen)
        if seen != expected:
            wrong = sum(a != b for r, e in zip(seen or [], expected) for a, b in zip(r, e))
            return f"{name}: {wrong if seen else 'all'} pixels differ from the expected screen"
        return None


def main(doc):
    global TINTORA, FONT_TABLE, OUTPUT_DIR
    if len(sys.argv) != 4:
        sys.exit(doc)
    TINTORA, FONT_TABLE, OUTPUT_DIR = (os.path.abspath(a) for a in sys.argv[1:])
    os.makedirs(OUTPUT_DIR, exist_ok=True)
    unittest.main(module="__main__", argv=sys.argv[:1], verbosity=2)

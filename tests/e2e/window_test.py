#!/usr/bin/env python3
"""The real tintora in a real X window, as a user meets it.

    window_test.py TINTORA FONT_TABLE OUTPUT_DIR

Starts an X server of its own (Xvfb, on the first free display), runs the
built program in it, drives it with xdotool and reads the window's pixels
back. The expected text screens are drawn here, cell by cell, from the
runtime's font table (font_cp437.inc), and every screen must match them to
the pixel. What the window showed is saved as PNG files in OUTPUT_DIR.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import xlib  # noqa: E402
from harness import CELL_H, CELL_W, EXIT_TIMEOUT, START_TIMEOUT, Run, load_font, write_png, xdotool  # noqa: E402


COLUMNS, ROWS = 80, 25
GREY, BLACK = (0xAA, 0xAA, 0xAA), (0, 0, 0)

USAGE = ["Drag and drop an image file onto this EXE.",
         "",
         "Supported formats depend on your Velm build, but PNG/JPG/BMP usually work."]

def text_screen(lines):
    """The start-up screen with lines printed from its top-left cell."""
    glyphs = load_font(harness.FONT_TABLE)
    rows = [[BLACK] * (COLUMNS * CELL_W) for _ in range(ROWS * CELL_H)]
    for row, text in enumerate(lines):
        assert len(text) <= COLUMNS
        for column, byte in enumerate(text.encode("latin-1")):
            for gy, bits in enumerate(glyphs[byte]):
                for gx in range(CELL_W):
                    if bits & (0x80 >> gx):
                        rows[row * CELL_H + gy][column * CELL_W + gx] = GREY
    return rows


class MessageScreens(unittest.TestCase):
    def run_message_screen(self, args, lines, name, end):
        run = Run(args)
        try:
            window = run.window()
            problem = run.shows(window, text_screen(lines), name)
            self.assertIsNone(problem)
            self.assertEqual(xdotool("getwindowname", str(window)), "Untitled")
            self.assertIn("Geometry: 640x400", xdotool("getwindowgeometry", str(window)))
            sent = end(window)
            code, at = run.exit_code()
            self.assertEqual(code, 0, f"{name}: exit code")
            print(f"  {name}: exit {(at - sent) * 1000:.1f} ms after the request", file=sys.stderr)
        finally:
            run.close()

    @staticmethod
    def press_key(window):
        xdotool("windowfocus", "--sync", str(window))
        return harness.display.press_key("space")

    @staticmethod
    def close_window(window):
        harness.display.ask_to_close(window)
        return time.monotonic()

    def test_usage_text_for_no_or_blank_command_line_then_a_key_ends(self):
        for args, name in (([], "usage"), (["   "], "usage-blank"), (["", ""], "usage-two-empty")):
            with self.subTest(args=args):
                self.run_message_screen(args, USAGE, name, self.press_key)

    def test_failure_text_shows_the_untrimmed_path_then_a_key_ends(self):
        path = " no such image.png "
        self.run_message_screen([path], ["Could not load image:", path], "failure", self.press_key)

    def test_broken_and_hostile_files_show_the_failure_text_then_a_key_ends(self):
        with tempfile.TemporaryDirectory() as folder:
            def made(name, data):
                path = os.path.join(folder, name)
                with open(path, "wb") as f:
                    f.write(data)
                return path
            header = struct.pack(">IIBBBBB", 65535, 65535, 8, 6, 0, 0, 0)
            huge_png = (b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + header
                        + struct.pack(">I", zlib.crc32(b"IHDR" + header) & 0xFFFFFFFF))
            qoi_bomb = b"qoif" + struct.pack(">IIBB", 19999, 19999, 4, 0) + b"\xfd" * 8 + bytes(7) + b"\x01"
            wide_svg = b'<svg xmlns="http://www.w3.org/2000/svg" width="1000000" height="10"></svg>'
            os.mkdir(os.path.join(folder, "folder.png"))
            cases = [(made("empty.png", b""), "empty"), (made("huge.png", huge_png), "huge-png"),
                     (made("bomb.qoi", qoi_bomb), "qoi-bomb"), (made("wide.svg", wide_svg), "wide-svg"),
                     (os.path.join(folder, "folder.png"), "folder")]
            for path, name in cases:
                with self.subTest(name=name):
                    self.run_message_screen([path], ["Could not load image:", path], name, self.press_key)

    def test_closing_the_window_during_the_key_wait_ends_with_exit_code_0(self):
        self.run_message_screen([], USAGE, "closed", self.close_window)


def solid_png(path, width, height, rgb):
    write_png(path, [[rgb] * width for _ in range(height)])


class ImageWindow(unittest.TestCase):
    def test_a_good_image_gets_a_window_of_its_size_titled_tintora(self):
        # The program and the image sit in one folder, started from another
        # with a relative path: the program's own folder is where it looks.
        with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory() as elsewhere:
            program = os.path.join(folder, "tintora")
            shutil.copy(harness.TINTORA, program)
            shutil.copy(os.path.join(os.path.dirname(harness.TINTORA), "tintora-decoder"), folder)
            colour = (200, 30, 60)
            solid_png(os.path.join(folder, "good.png"), 123, 45, colour)
            recorder = xlib.Recorder(harness.DISPLAY)
            run = Run(["good.png"], program=program, cwd=elsewhere)
            try:
                deadline = time.monotonic() + START_TIMEOUT
                while time.monotonic() < deadline and not ("Tintora" in recorder.titles and recorder.sizes):
                    recorder.poll()
                    time.sleep(0.02)
                self.assertIn("Tintora", recorder.titles)
                self.assertEqual(recorder.sizes[-1:], [(123, 45)])
                code, _ = run.exit_code(timeout=0)
                if code is None:
                    # A program that stays up with its image ends on Esc.
                    window = run.window()
                    self.assertEqual(xdotool("getwindowname", str(window)), "Tintora")
                    self.assertIn("Geometry: 123x45", xdotool("getwindowgeometry", str(window)))
                    deadline = time.monotonic() + START_TIMEOUT
                    shown = None
                    while time.monotonic() < deadline and not any(colour in row for row in shown or []):
                        shown = harness.display.pixels(window, 123, 45)
                        time.sleep(0.05)
                    write_png(os.path.join(harness.OUTPUT_DIR, "image.png"), shown)
                    self.assertTrue(any(colour in row for row in shown), "the image's colour is not shown")
                    xdotool("windowfocus", "--sync", str(window))
                    sent = harness.display.press_key("Escape")
                    code, at = run.exit_code()
                    print(f"  image: exit {(at - sent) * 1000:.1f} ms after Esc", file=sys.stderr)
                self.assertEqual(code, 0)
            finally:
                run.close()
                recorder.close()


class NoDisplay(unittest.TestCase):
    def test_without_a_display_it_says_so_and_exits_1(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR") and not k.startswith("SDL_")}
        result = subprocess.run([harness.TINTORA], env=env, capture_output=True, text=True, timeout=EXIT_TIMEOUT)
        self.assertEqual(result.returncode, 1)
        self.assertIn("tintora: cannot open a window", result.stderr)


setUpModule = harness.start_server
tearDownModule = harness.stop_server

if __name__ == "__main__":
    harness.main(__doc__)

#!/usr/bin/env python3
"""The main loop in a real X window, as a user meets it.

    loop_test.py TINTORA FONT_TABLE OUTPUT_DIR

Opens an image in the real program under an X server of the test's own,
moves the pointer and holds the button with xdotool, and reads the panel's
figures back from the window's pixels by matching each character cell
against the runtime's font. Timing checks are ranges: a loaded machine may
run fewer passes than 60 a second.
"""

import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import CELL_H, CELL_W, EXIT_TIMEOUT, START_TIMEOUT, Run, load_font, write_png, xdotool  # noqa: E402

WIDTH, HEIGHT = 400, 300
WHITE, BLACK, YELLOW = (255, 255, 255), (0, 0, 0), (255, 255, 0)

# Where the panel puts its figures.
HOVER_LINE = (18, 16)
SAMPLES_LINE = (18, 76)
AVERAGE_LINE = (18, 96)
HOVER_SWATCH = (69, 121, 107, 139)      # inside the outline, both ends
AVERAGE_SWATCH = (194, 121, 232, 139)


def gradient(x, y):
    return (x % 256, y % 256, (x + 2 * y) % 256)


def read_text(shown, origin, cells):
    """The characters of the text at origin, up to cells of them; it ends at
    the first cell that is not a white glyph on black. '?' stands for a
    glyph that is not printable ASCII."""
    glyphs = load_font(harness.FONT_TABLE)
    x0, y0 = origin
    text = ""
    for cell in range(cells):
        bits = []
        for gy in range(CELL_H):
            row = shown[y0 + gy][x0 + cell * CELL_W:x0 + (cell + 1) * CELL_W]
            if any(p not in (WHITE, BLACK) for p in row):
                return text.rstrip()
            bits.append(sum(0x80 >> gx for gx, p in enumerate(row) if p == WHITE))
        text += next((chr(c) for c in range(32, 127) if glyphs[c] == bits), "?")
    return text.rstrip()


def swatch(shown, box):
    x0, y0, x1, y1 = box
    return {shown[y][x] for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)}


class Session:
    """The program with one image open."""

    def __init__(self, folder, pixels, name):
        path = os.path.join(folder, name)
        write_png(path, pixels)
        self.run = Run([path])
        self.window = self.run.window()
        xdotool("windowfocus", "--sync", str(self.window))
        self.name = name

    def pixels(self):
        return harness.display.pixels(self.window, WIDTH, HEIGHT)

    def wait_for(self, check, what):
        """Waits until check(pixels) holds; saves the last screen seen."""
        deadline = time.monotonic() + START_TIMEOUT
        shown = None
        while time.monotonic() < deadline:
            shown = self.pixels()
            if shown and check(shown):
                break
            time.sleep(0.05)
        if shown:
            write_png(os.path.join(harness.OUTPUT_DIR, f"{self.name}-{what}.png"), shown)
        return shown

    def point_at(self, x, y):
        xdotool("mousemove", "--window", str(self.window), str(x), str(y))

    def close(self):
        self.run.close()


class MainLoop(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def open(self, pixels, name):
        session = Session(self.folder.name, pixels, name)
        self.addCleanup(session.close)
        return session

    def test_hovering_sampling_marker_and_keys(self):
        s = self.open([[gradient(x, y) for x in range(WIDTH)] for y in range(HEIGHT)], "gradient.png")
        x, y = 300, 200
        colour = gradient(x, y)
        s.point_at(x, y)
        hover_text = "Hover RGB: %d, %d, %d" % colour
        shown = s.wait_for(lambda p: read_text(p, HOVER_LINE, 24) == hover_text, "hover")
        self.assertEqual(read_text(shown, HOVER_LINE, 24), hover_text)
        self.assertEqual(swatch(shown, HOVER_SWATCH), {colour})
        self.assertEqual(read_text(shown, SAMPLES_LINE, 13), "Samples:    0")

        # The cross: white arms of 7 pixels each way, a black pixel beyond.
        for d in range(-7, 8):
            self.assertEqual(shown[y][x + d], WHITE)
            self.assertEqual(shown[y + d][x], WHITE)
        for px, py in ((x - 8, y), (x + 8, y), (x, y - 8), (x, y + 8)):
            self.assertEqual(shown[py][px], BLACK)
        self.assertEqual(shown[y + 1][x + 1], gradient(x + 1, y + 1))

        # About a second with the button held: about 60 samples of that pixel.
        xdotool("mousedown", "1")
        time.sleep(1.0)
        xdotool("mouseup", "1")
        time.sleep(0.2)
        shown = s.pixels()
        count = read_text(shown, SAMPLES_LINE, 22)
        self.assertTrue(count.startswith("Samples:    "), count)
        samples = int(count.split()[-1])
        print(f"  {samples} samples in about a second", file=sys.stderr)
        self.assertGreaterEqual(samples, 35)
        self.assertLessEqual(samples, 75)
        self.assertEqual(read_text(shown, AVERAGE_LINE, 25), "Average:    %d, %d, %d" % colour)
        self.assertEqual(swatch(shown, AVERAGE_SWATCH), {colour})

        # The marker stays at the last sample when the pointer moves on, and
        # no sample is added with the button up.
        s.point_at(100, 250)
        moved_text = "Hover RGB: %d, %d, %d" % gradient(100, 250)
        shown = s.wait_for(lambda p: read_text(p, HOVER_LINE, 24) == moved_text, "marker")
        self.assertEqual(read_text(shown, HOVER_LINE, 24), moved_text)
        for px, py in ((x - 6, y), (x + 6, y), (x, y - 6), (x, y + 6)):
            self.assertEqual(shown[py][px], YELLOW)
        self.assertEqual(shown[y][x], colour)
        self.assertEqual(read_text(shown, SAMPLES_LINE, 22), count)

        # Other keys leave it running; Esc ends it with exit code 0.
        for key in ("a", "space", "Return"):
            harness.display.press_key(key)
        code, _ = s.run.exit_code(timeout=0.5)
        self.assertIsNone(code, "a key other than Esc ended the program")
        harness.display.press_key("Escape")
        code, _ = s.run.exit_code()
        self.assertEqual(code, 0)

    def test_closing_the_window_ends_with_exit_code_0(self):
        s = self.open([[gradient(x, y) for x in range(WIDTH)] for y in range(HEIGHT)], "close.png")
        s.point_at(200, 200)
        s.wait_for(lambda p: read_text(p, HOVER_LINE, 11) == "Hover RGB:", "before-close")
        harness.display.ask_to_close(s.window)
        code, _ = s.run.exit_code(timeout=EXIT_TIMEOUT)
        self.assertEqual(code, 0)

    def test_a_transparent_image_keeps_what_earlier_passes_drew(self):
        # Nothing paints over the screen: the cross left behind stays, and
        # the pixel under a resting pointer reads as the previous pass's
        # white cross centre.
        s = self.open([[(90, 180, 30, 0)] * WIDTH for _ in range(HEIGHT)], "transparent.png")
        s.point_at(340, 250)
        s.wait_for(lambda p: p[250][333] == WHITE and p[250][347] == WHITE, "first-cross")
        s.point_at(260, 220)
        shown = s.wait_for(lambda p: p[220][253] == WHITE and p[220][267] == WHITE, "second-cross")
        time.sleep(0.2)
        shown = s.pixels()
        write_png(os.path.join(harness.OUTPUT_DIR, "transparent-trail.png"), shown)
        self.assertEqual(read_text(shown, HOVER_LINE, 24), "Hover RGB: 255, 255, 255")
        for d in range(-7, 8):
            self.assertEqual(shown[250][340 + d], WHITE, "the earlier cross is gone")
            self.assertEqual(shown[220][260 + d], WHITE)
        self.assertEqual(shown[290][390], BLACK)
        harness.display.press_key("Escape")
        code, _ = s.run.exit_code()
        self.assertEqual(code, 0)


setUpModule = harness.start_server
tearDownModule = harness.stop_server

if __name__ == "__main__":
    harness.main(__doc__)

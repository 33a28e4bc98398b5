"""Start-up on screens of several sizes and scale factors: every window where
BoardLeft puts it, drawn smaller by the layout's factor where the screen is
shorter than the layout, its shape following its painted pixels, and no crash.

Each case runs on an Xvfb of its own without a window manager, so positions are
the program's own (a window manager may pull windows that reach below the
screen back up). Geometry is read in physical pixels: layout pixels * the layout's factor * Qt's scale."""
import time
import unittest

import rr_e2e as e

DESKTOP = e.PrivateDisplay.DESKTOP
WHITE = (255, 255, 255)
# Logical sizes of the three windows shown at start-up.
SIZES = {"board": e.L.window_size("Board"), "toolbar": e.L.window_size("Toolbar"), "pad": e.L.window_size("Pad")}
CASES = [  # (screen, QT_SCALE_FACTOR)
    ("1024x768", None),  # first: it gives the reference pictures
    ("800x600", None),
    ("1920x1080", None),
    ("2560x1440", None),
    ("1024x768", "1.25"),
    ("1024x768", "1.5"),
    ("1024x768", "2"),
]


def fit(corner: int, length: int, screen: int) -> int:
    """A window partly off the screen moves just far enough in to be whole."""
    return 0 if length >= screen else min(max(corner, 0), screen - length)


def layout_factor(screen_width: int, screen_height: int, scale: float) -> float:
    """The factor the program draws its windows at on this screen."""
    return e.L.fit_scale(round(screen_width / scale), round(screen_height / scale))


def expected_places(screen_width: int, screen_height: int, scale: float) -> dict[str, tuple[int, int]]:
    """Logical top-left corners from BoardLeft = logical screen width - 300 layout
    pixels, all at the layout's factor; the layout fits every screen."""
    width, height = round(screen_width / scale), round(screen_height / scale)
    factor = layout_factor(screen_width, screen_height, scale)
    layout = {name: e.L.window_origin(window, width, factor) for name, window in
              (("board", "Board"), ("toolbar", "Toolbar"), ("pad", "Pad"))}
    return {name: (fit(x, e.L.scaled(SIZES[name][0], factor), width), fit(y, e.L.scaled(SIZES[name][1], factor), height))
            for name, (x, y) in layout.items()}


def classify(pixel) -> str | None:
    """'desktop', 'painted', or None for dark pixels that could be either."""
    if pixel == DESKTOP:
        return "desktop"
    return "painted" if sum(pixel) >= 90 else None


def reference_classes(picture) -> dict[tuple[int, int], str]:
    """Sample points whose class is clear and the same all around them, so the
    rounding of a scaled edge cannot flip them."""
    w, h = picture.size
    classes = {}
    for y in range(2, h - 2, 3):
        for x in range(2, w - 2, 3):
            around = {classify(picture.getpixel((x + dx, y + dy))) for dx in (-2, 0, 2) for dy in (-2, 0, 2)}
            if len(around) == 1 and None not in around:
                classes[(x, y)] = around.pop()
    return classes


class Screens(unittest.TestCase):
    def test_start_up_on_each_screen_and_scale(self):
        references: dict[str, dict[tuple[int, int], str]] = {}
        for screen, scale in CASES:
            with self.subTest(screen=screen, scale=scale):
                self.check_case(screen, scale, references)

    def identify(self, pid: int, scale: float, factor: float) -> dict[str, tuple[int, int, int, int]]:
        found = {}
        for wid in e.windows_of(pid):
            x, y, w, h = e.window_geometry(wid)
            for name, (lw, lh) in SIZES.items():
                if abs(w - e.L.scaled(lw, factor) * scale) <= 1 and abs(h - e.L.scaled(lh, factor) * scale) <= 1:
                    found[name] = (x, y, w, h)
        return found

    def check_case(self, screen: str, scale_text: str | None, references) -> None:
        qt_scale = float(scale_text or 1)
        width, height = map(int, screen.split("x"))
        factor = layout_factor(width, height, qt_scale)
        scale = qt_scale * factor  # X pixels per layout pixel
        with e.PrivateDisplay(screen, window_manager=False):
            env = {"QT_SCALE_FACTOR": scale_text} if scale_text else {}
            app = e.App(env)
            self.addCleanup(app.stop)
            windows = e.wait_until(
                lambda: (lambda f: f if len(f) == 3 else None)(self.identify(app.proc.pid, qt_scale, factor)),
                timeout=15)
            self.assertIsNotNone(windows,
                                 f"board, toolbar and pad are up: {self.identify(app.proc.pid, qt_scale, factor)}")
            # The first paint of the three has landed: the grid, the pad's end plate, a toolbar button.
            def painted(img) -> bool:
                points = [(windows["board"], 12.5, 11.5, WHITE), (windows["pad"], 20, 20, None),
                          (windows["toolbar"], 16, 310, None)]
                for (x, y, _, _), lx, ly, colour in points:
                    px, py = x + int(lx * scale), y + int(ly * scale)
                    if not (0 <= px < width and 0 <= py < height):
                        continue
                    got = img.getpixel((px, py))
                    if got == DESKTOP or (colour is not None and got != colour):
                        return False
                return True

            self.assertIsNotNone(e.wait_for_pixels(painted, timeout=10), "the windows are not painted")

            for name, (lx, ly) in expected_places(width, height, qt_scale).items():
                x, y, w, h = windows[name]
                self.assertLessEqual(abs(x - lx * qt_scale), 1, f"{name} x: {x} for logical {lx}")
                self.assertLessEqual(abs(y - ly * qt_scale), 1, f"{name} y: {y} for logical {ly}")
                # The whole layout is on every one of these screens.
                self.assertTrue(x >= 0 and y >= 0 and x + w <= width and y + h <= height, f"{name} is cut")
            self.assertEqual(factor < 1, height / qt_scale < SIZES["board"][1], "drawn smaller where the board is taller")

            img = e.screenshot()
            self.assertEqual(img.size, (width, height))
            # The shape hides every pixel of the key colour, at any scale.
            self.assertNotIn((255, 0, 255), set(img.getdata()), "the colour key shows")
            bx, by, _, _ = windows["board"]

            def at(lx: float, ly: float) -> tuple[int, int]:
                return bx + int(lx * scale), by + int(ly * scale)

            # The rounded corner and the strip below the panel show the desktop; the grid does not.
            self.assertEqual(img.getpixel(at(0.5, 0.5)), DESKTOP, "board corner")
            self.assertEqual(img.getpixel(at(*(v + 0.5 for v in e.middle(e.L.cell_rect(1, 1))))), WHITE, "first grid cell")
            strip = at(*(v + 0.5 for v in e.board_under_panel()))
            if strip[1] < height:
                self.assertEqual(img.getpixel(strip), DESKTOP, "strip under the panel")

            # Every clear sample of the scale-1 picture keeps its class on this screen.
            for name, (x, y, w, h) in windows.items():
                if not references.get(name):
                    self.assertEqual((screen, scale_text), CASES[0])
                    references[name] = reference_classes(img.crop((x, y, x + w, y + h)))
                    self.assertGreater(len(references[name]), 100)
                    self.assertIn("desktop", references[name].values(), f"{name} has a shape")
                    continue
                wrong, seen = [], 0
                for (rx, ry), expected in references[name].items():
                    px, py = x + int((rx + 0.5) * scale), y + int((ry + 0.5) * scale)
                    if not (0 <= px < width and 0 <= py < height):
                        continue
                    # Where the layout does not fit, windows moved onto the screen may overlap.
                    if any(ox <= px < ox + ow and oy <= py < oy + oh
                           for other, (ox, oy, ow, oh) in windows.items() if other != name):
                        continue
                    seen += 1
                    got = classify(img.getpixel((px, py)))
                    if got is not None and got != expected:
                        wrong.append(((rx, ry), expected, got))
                if y + 20 * scale >= height:
                    continue  # below the screen here: its place was checked above
                self.assertGreater(seen, 50, f"{name} is on the screen")
                self.assertEqual(wrong[:10], [], f"{name}: {len(wrong)} of {seen} samples differ")

            # A few clicks: a grid cell, an entry on the pad, the help button, where they are on the screen.
            e.click(*at(*e.middle(e.L.cell_rect(1, 1))))
            px, py, _, _ = windows["pad"]
            pigeon = e.middle(e.L.pad_rect(2))
            pad_button = (px + int(pigeon[0] * scale), py + int(pigeon[1] * scale))
            if pad_button[1] < height:
                e.click(*pad_button)
                first_row = at(*e.middle(e.L.cell_rect(1, 2)))  # the pigeon's column
                self.assertTrue(e.wait_until(lambda: e.screenshot().getpixel(first_row) != WHITE),
                                "the entry marks the first row")
            tx, ty, _, _ = windows["toolbar"]
            help_middle = e.middle(e.L.toolbar_rect(e.L.Help))
            help_button = (tx + int(help_middle[0] * scale), ty + int(help_middle[1] * scale))
            if help_button[1] < height:
                e.click(*help_button)
                help_size = tuple(e.L.scaled(v, factor) * qt_scale for v in e.L.window_size("Help"))

                def help_window():
                    for wid in e.windows_of(app.proc.pid):
                        g = e.window_geometry(wid)
                        if abs(g[2] - help_size[0]) <= 1 and abs(g[3] - help_size[1]) <= 1:
                            return g
                    return None

                shown = e.wait_until(help_window)
                self.assertIsNotNone(shown, "help opens")
                self.assertLessEqual(abs(shown[0] - bx), 1)
                self.assertEqual(shown[1], 0)
            time.sleep(0.5)
            self.assertIsNone(app.proc.poll(), app.proc.stdout.read().decode(errors="replace") if app.proc.poll()
                              is not None else "")
            app.stop()
            self.assertEqual(app.proc.returncode, 0)


if __name__ == "__main__":
    unittest.main()

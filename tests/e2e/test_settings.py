"""Settings kept across starts on a real display: a view turned on and the pad
dragged away come back after the toolbar's 关闭 and a new start, and the
settings file says so; a kept place that fits no screen is forgotten."""
import configparser
import os
import tempfile

import rr_e2e as e

L = e.L
PAD = L.window_size("Pad")
_TOOLBAR_AT = L.window_origin("Toolbar", 1024)
TOOLBAR_CLOSE = e.middle(L.toolbar_rect(L.Close), _TOOLBAR_AT)
TOOLBAR_COLOUR = e.middle(L.toolbar_rect(L.Colour), _TOOLBAR_AT)
_CX, _CY, _CW, _CH = L.toolbar_rect(L.Colour)
COLOUR_PLATE = (_TOOLBAR_AT[0] + _CX, _TOOLBAR_AT[1] + _CY, _TOOLBAR_AT[0] + _CX + _CW, _TOOLBAR_AT[1] + _CY + _CH)
PAD_HOME = L.window_origin("Pad", 1024)
PAD_GRIP = e.grips("Pad")[0]  # the pad's bare left end (移动)


def plate():
    return e.screenshot().crop(COLOUR_PLATE).tobytes()


class SettingsOnScreen(e.E2ETestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="rr-settings-")
        self.addCleanup(self.tmp.cleanup)
        self.env = {"XDG_CONFIG_HOME": os.path.join(self.tmp.name, "config"),
                    "XDG_DATA_HOME": os.path.join(self.tmp.name, "data")}
        self.file = os.path.join(self.tmp.name, "config", "road-recorder", "road-recorder.conf")

    def quit(self, app):
        e.click(*TOOLBAR_CLOSE)
        app.proc.wait(10)

    def pad(self, app):
        wid = e.wait_until(lambda: e.find_window(app.proc.pid, PAD), 10)
        self.assertIsNotNone(wid, "no pad window")
        return wid

    def test_a_view_and_a_place_come_back(self):
        app = self.start_app(self.env)
        dark = plate()
        e.click(*TOOLBAR_COLOUR)
        self.assertTrue(e.wait_until(lambda: plate() != dark, 3), "the colour plate did not light")
        lit = plate()
        wid = self.pad(app)
        start = e.settled_position(wid)
        press = (start[0] + PAD_GRIP[0], start[1] + PAD_GRIP[1])
        e.move(*press)
        e.xdotool("mousedown", "1", "mousemove", str(press[0] - 60), str(press[1] - 40),
                  "mousemove", str(press[0] - 200), str(press[1] - 150), "mouseup", "1")
        moved = (start[0] - 200, start[1] - 150)
        self.assertEqual(e.wait_position(wid, moved, 2), moved, "the pad was not dragged")
        self.quit(app)
        kept = configparser.ConfigParser()
        kept.read(self.file, encoding="utf-8")
        self.assertEqual(kept.get("views", "colour"), "true")
        self.assertEqual(kept.get("places", "Sr"), "@Point(%d %d)" % moved)

        app = self.start_app(self.env)
        self.assertEqual(e.wait_position(self.pad(app), moved, 0), moved, "the pad is not where it was left")
        # The toolbar's plates follow the flags at the pad's next tick.
        self.assertTrue(e.wait_until(lambda: plate() == lit, 3), "the colour view is not back")
        self.quit(app)

    def test_a_place_on_no_screen_is_forgotten(self):
        os.makedirs(os.path.dirname(self.file))
        with open(self.file, "w", encoding="utf-8") as f:
            f.write("[places]\nSr=@Point(3000 650)\n")  # a second screen, unplugged since
        app = self.start_app(self.env)
        self.assertEqual(e.wait_position(self.pad(app), PAD_HOME, 0), PAD_HOME)
        self.quit(app)

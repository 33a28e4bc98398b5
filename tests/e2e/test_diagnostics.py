"""The delivered program keeps its diagnostics panel out of sight."""
import time
import unittest

import rr_e2e as e


def visible_geometries() -> list[tuple[int, int, int, int]]:
    geometries = []
    for wid in e.visible_windows("."):
        try:
            geometries.append(e.window_geometry(wid))
        except Exception:  # the window went away between search and query
            pass
    return geometries


class DiagnosticsPanelHidden(e.E2ETestCase):
    def test_no_panel_window_appears_and_the_corner_stays_desktop(self):
        before = e.screenshot().getpixel((600, 730))
        self.start_app()
        time.sleep(1.0)  # time for a late window to map
        geometries = visible_geometries()
        # The search sees the program's windows: the board is among them.
        self.assertIn((242, 749), [(w, h) for _, _, w, h in geometries], geometries)
        self.assertNotIn((1280, 800), [(w, h) for _, _, w, h in geometries], geometries)
        # Nothing grey where the panel's labels would be, and the pointer there changes nothing.
        e.move(600, 730)
        e.move(420, 745)
        time.sleep(0.3)
        img = e.screenshot()
        self.assertEqual(img.getpixel((600, 730)), before)
        self.assertNotEqual(img.getpixel((10, 10)), (0x40, 0x40, 0x40))
        self.assertEqual([g for g in visible_geometries() if g[2:] == (1280, 800)], [])


if __name__ == "__main__":
    unittest.main()

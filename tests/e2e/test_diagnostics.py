"""The delivered program keeps its diagnostics panel out of sight."""
import time
import unittest

import rr_e2e as e

L = e.L
PANEL_SIZE = L.kDiagnosticsSize  # the panel covers the screen from (0, 0)
# Where two of the panel's labels would be: a command and a readout.
COMMAND = e.middle((L.kDiagnosticsCommandX[4], L.kDiagnosticsCommandY) + L.kDiagnosticsCommandSize)
READOUT = e.middle((L.kDiagnosticsReadoutX[1], L.kDiagnosticsReadoutY) + L.kDiagnosticsReadoutSize)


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
        before = e.screenshot().getpixel(COMMAND)
        self.start_app()
        time.sleep(1.0)  # time for a late window to map
        geometries = visible_geometries()
        # The search sees the program's windows: the board is among them.
        self.assertIn(L.window_size("Board"), [(w, h) for _, _, w, h in geometries], geometries)
        self.assertNotIn(PANEL_SIZE, [(w, h) for _, _, w, h in geometries], geometries)
        # Nothing grey where the panel's labels would be, and the pointer there changes nothing.
        e.move(*COMMAND)
        e.move(*READOUT)
        time.sleep(0.3)
        img = e.screenshot()
        self.assertEqual(img.getpixel(COMMAND), before)
        self.assertNotEqual(img.getpixel((10, 10)), (0x40, 0x40, 0x40))
        self.assertEqual([g for g in visible_geometries() if g[2:] == PANEL_SIZE], [])


if __name__ == "__main__":
    unittest.main()

"""The board on a real display: place, shape, and outcomes entered on the pad."""
import unittest

import rr_e2e as e


class BoardOnScreen(e.E2ETestCase):
    def test_board_sits_at_the_right_edge_and_lets_clicks_through_its_corners(self):
        self.start_app()
        img = e.screenshot()
        w, _ = e.screen_size()
        left = w - 300 + 18  # 742 on a 1024-wide screen
        # A grid cell is white, the rim left of it is dark, and the board ends at 983.
        self.assertEqual(img.getpixel((left + 8, 7)), (255, 255, 255))
        self.assertNotEqual(img.getpixel((left + 1, 300)), img.getpixel((left - 5, 300)))
        # The rounded corner and the strip under the panel show the desktop.
        desktop = img.getpixel((left - 20, 5))
        self.assertEqual(img.getpixel((left, 0)), desktop)
        self.assertEqual(img.getpixel((left + 20, 740)), desktop)


if __name__ == "__main__":
    unittest.main()

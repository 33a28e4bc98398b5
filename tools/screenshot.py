#!/usr/bin/python3
"""Makes the README's screenshots from the real program.

Run through tests/e2e/with_xvfb.sh (it provides the display):
  tests/e2e/with_xvfb.sh tools/screenshot.py build/src/road-recorder docs
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
import rr_e2e as e  # noqa: E402

# A road of 60 spins in pad order (1-8 animals, 10 shark), entered by hand.
ROAD = [3, 6, 2, 7, 3, 1, 6, 7, 5, 2, 3, 10, 6, 7, 2, 3, 8, 6, 1, 7,
        3, 2, 6, 4, 7, 3, 5, 6, 2, 7, 3, 6, 1, 10, 2, 7, 6, 3, 5, 7,
        2, 6, 3, 8, 7, 1, 6, 2, 3, 7, 6, 5, 3, 2, 7, 6, 4, 3, 7, 2]


def main() -> int:
    binary, out_dir = sys.argv[1], sys.argv[2]
    e.BINARY = os.path.abspath(binary)
    os.makedirs(out_dir, exist_ok=True)
    app = e.App()
    try:
        app.wait_ready()
        w, _ = e.screen_size()
        board_left = w - 300
        pad_x, pad_y = board_left - 360, 650
        animal_x = [0, 71, 99, 127, 155, 192, 220, 248, 276]
        for kind in ROAD:
            if kind == 10:
                e.click(pad_x + 167 + 17, pad_y + 41 + 12)
            else:
                e.click(pad_x + animal_x[kind] + 12, pad_y + 7 + 12)
        toolbar_x = board_left + 260 + 16
        for top in (487, 543):  # colour, omission
            e.click(toolbar_x, 60 + top + 11)
            time.sleep(0.2)
        e.click(toolbar_x, 60 + 393 + 11)  # simulator
        time.sleep(2.5)
        e.move(pad_x + 20, pad_y + 20)  # the pad's bare end darkens its plates
        e.move(board_left - 200, 300)
        time.sleep(1.2)
        e.screenshot().save(os.path.join(out_dir, "screenshot.png"))
        e.click(toolbar_x, 60 + 393 + 11)  # stop the simulator
        # Twelve beasts in a row through the global keys: the birds' miss turns red.
        for digit in "567675676576":
            e.key(f"ctrl+alt+{digit}")
        time.sleep(0.5)
        e.click(board_left + 18 + 7 + 9, 697 + 7)  # the footer opens the statistics
        time.sleep(0.5)
        e.move(board_left - 200, 700)
        time.sleep(0.3)
        e.screenshot().save(os.path.join(out_dir, "statistics.png"))
    finally:
        app.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""The watcher: a metal panel with the live preview, the question, nine sample
cells and four buttons drawn in. Run alone (python3 watch.py) or through generate.py."""
from __future__ import annotations

import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from common import LAYOUT, cjk, save_gif, save_preview, text_centered  # noqa: E402
from figures import METAL_LIGHT, METAL_SHADOW, WHITE, framed, metal_h, metal_v, opaque  # noqa: E402

W, H = 330, 268
TITLE = (6, 27)
# The places the window paints into and takes presses on (src/windows/layout.h).
PREVIEW = LAYOUT.kWatchPreview  # x, y, w, h
QUESTION = LAYOUT.kWatchQuestion
STATUS = LAYOUT.kWatchStatus
CELL_LEFT, CELL_TOP, CELL, _ = LAYOUT.kWatchFirstSample  # square cells
CELL_STEP = LAYOUT.kWatchSampleStep
NAMES = ["燕子", "鸽子", "孔雀", "老鹰", "狮子", "猴子", "熊猫", "兔子", "鲨鱼"]
BUTTONS = list(zip(["选区", "看屏", "全忘", "关闭"], LAYOUT.kWatchButtonLeft))
BUTTON_TOP, (BUTTON_W, BUTTON_H) = LAYOUT.kWatchButtonTop, LAYOUT.kWatchButtonSize
INK = (40, 42, 52)
WELL = (30, 32, 40)


def sunken(d: ImageDraw.ImageDraw, x: int, y: int, w: int, h: int, fill) -> None:
    d.rectangle([x, y, x + w - 1, y + h - 1], fill=opaque(fill))
    d.line([(x - 1, y - 1), (x + w, y - 1)], fill=opaque(METAL_SHADOW))
    d.line([(x - 1, y - 1), (x - 1, y + h)], fill=opaque(METAL_SHADOW))
    d.line([(x + w, y), (x + w, y + h)], fill=opaque(METAL_LIGHT))
    d.line([(x - 1, y + h), (x + w, y + h)], fill=opaque(METAL_LIGHT))


def button(panel, x: int, y: int, label: str) -> None:
    face = metal_v(BUTTON_W, BUTTON_H)
    panel.paste(face, (x, y))
    d = ImageDraw.Draw(panel)
    d.rounded_rectangle([x, y, x + BUTTON_W - 1, y + BUTTON_H - 1], radius=4, outline=opaque(METAL_SHADOW))
    text_centered(d, (x, y, x + BUTTON_W, y + BUTTON_H), label, cjk(13), opaque(INK))


def draw_panel():
    panel = metal_h(W, H)
    panel.paste(metal_v(W - 12, TITLE[1] - TITLE[0] + 1), (6, TITLE[0]))
    d = ImageDraw.Draw(panel)
    d.line([(6, TITLE[1] + 1), (W - 7, TITLE[1] + 1)], fill=opaque(METAL_SHADOW))
    text_centered(d, (6, TITLE[0], W - 6, TITLE[1] + 1), "看屏 · 自动记路", cjk(14), opaque(INK))
    sunken(d, *PREVIEW, WELL)
    sunken(d, *QUESTION, WELL)
    sunken(d, *STATUS, WHITE)
    for i, name in enumerate(NAMES):
        x = CELL_LEFT + i * CELL_STEP
        sunken(d, x, CELL_TOP, CELL, CELL, WELL)
        text_centered(d, (x - 2, CELL_TOP + CELL + 2, x + CELL + 2, CELL_TOP + CELL + 18), name, cjk(11, False),
                      opaque(INK))
    for label, x in BUTTONS:
        button(panel, x, BUTTON_TOP, label)
    return framed(panel)


def generate(preview_dir) -> None:
    img = draw_panel()
    save_gif(img, "watch/background.gif")
    save_preview(img, preview_dir, "watch_background.png", 2)


if __name__ == "__main__":
    generate(sys.argv[1] if len(sys.argv) > 1 else None)

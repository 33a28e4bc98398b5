"""The statistics window: a metal-framed panel with two tables of eleven rows."""
from __future__ import annotations

from PIL import ImageDraw

import hd
from common import new, save_gif, save_preview
from figures import (BLACK, METAL_DARK, METAL_LIGHT, METAL_SHADOW, WHITE, clip, metal_h, metal_v, opaque,
                     round_mask)

# Shared with src/windows/panels/statistics_window.cpp: keep the two in step.
W, H = 496, 480
TITLE = (6, 27)  # title strip rows, inclusive
TABLE_LEFT, NAME_W, STAT_W, STATS = 10, 54, 52, 8
TABLE_RIGHT = TABLE_LEFT + NAME_W + STAT_W * STATS - 1  # 479
BLOCK_TOPS = (34, 256)
SCOPE_H, HEADER_H, ROW_H, ROWS = 20, 18, 16, 11
GRID = (215, 214, 213)
LILAC = (223, 209, 228)
DARK_BAR = (74, 76, 90)
GROUP_TINT = {9: (252, 236, 214), 10: (220, 240, 222), 11: (230, 224, 250)}  # birds, shark, beasts rows


def block_bottom(top: int) -> int:
    return top + SCOPE_H + HEADER_H + ROW_H * ROWS - 1


def draw_block(d: ImageDraw.ImageDraw, top: int) -> None:
    left, right, bottom = TABLE_LEFT, TABLE_RIGHT, block_bottom(top)
    # Set-in edge: dark above and left, light below and right, as on the board.
    d.line([(left - 1, top - 1), (right + 1, top - 1)], fill=opaque(METAL_DARK))
    d.line([(left - 1, top - 1), (left - 1, bottom + 1)], fill=opaque(METAL_SHADOW))
    d.line([(right + 1, top), (right + 1, bottom + 1)], fill=opaque(METAL_LIGHT))
    d.line([(left - 1, bottom + 1), (right + 1, bottom + 1)], fill=opaque(METAL_LIGHT))
    d.rectangle([left, top, right, top + SCOPE_H - 1], fill=opaque(DARK_BAR))
    header_top = top + SCOPE_H
    d.rectangle([left, header_top, right, header_top + HEADER_H - 1], fill=opaque(LILAC))
    rows_top = header_top + HEADER_H
    for r in range(ROWS):
        y0 = rows_top + r * ROW_H
        column = r + 1
        fill = GROUP_TINT.get(column, WHITE)
        d.rectangle([left, y0, right, y0 + ROW_H - 1], fill=opaque(fill))
        d.line([(left, y0 + ROW_H - 1), (right, y0 + ROW_H - 1)], fill=opaque(GRID))
    # Birds and beasts sit apart: a stronger line under eagle and rabbit.
    for r in (4, 8):
        y = rows_top + r * ROW_H - 1
        d.line([(left, y), (right, y)], fill=opaque((150, 152, 164)))
    for i in range(STATS + 1):
        x = left + NAME_W + i * STAT_W - 1
        d.line([(x, header_top), (x, bottom)], fill=opaque(GRID))


def draw_panel():
    panel = metal_h(W, H)
    title = metal_v(W - 12, TITLE[1] - TITLE[0] + 1)
    hd.paste(panel, title, (6, TITLE[0]))
    d = ImageDraw.Draw(panel)
    d.line([(6, TITLE[1] + 1), (W - 7, TITLE[1] + 1)], fill=opaque(METAL_SHADOW))
    for top in BLOCK_TOPS:
        draw_block(d, top)
    rim = new(W, H)
    ImageDraw.Draw(rim).rounded_rectangle([0, 0, W - 1, H - 1], radius=6, outline=opaque(BLACK))
    hd.alpha_composite(panel, rim)
    return clip(panel, round_mask(W, H, 6))


def generate(preview_dir) -> None:
    img = draw_panel()
    save_gif(img, "stats/background.gif")
    save_preview(img, preview_dir, "stats_background.png", 2)

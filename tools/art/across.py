"""The window that looks across runs: a metal panel with the table's and the
days' pickers, the range plates, the hits table, the fit test's box, the line on
the longest misses, the chart of spins per day and a close button."""
from __future__ import annotations

from PIL import ImageDraw

import hd
from common import LAYOUT, cjk, save_gif, save_preview, text_centered
from figures import METAL_SHADOW, WHITE, framed, metal_h, metal_v, opaque
from history import button
from stats import DARK_BAR, GRID, GROUP_TINT, LILAC, plate, sunken

W, H = 560, 468
L = LAYOUT
TITLE = (6, 27)  # title strip rows, inclusive
STEP_W = L.kAcrossStepWidth
FIELDS = [L.kAcrossTable, L.kAcrossFrom, L.kAcrossTo]
LEFTS = L.kAcrossColumnLeft
HEADER_TOP, ROWS_TOP, ROW_H = L.kAcrossHeaderTop, L.kAcrossRowsTop, L.kAcrossRowHeight
ROWS = 11  # a row per column of the road
HEADERS = ["", "出现", "理论", "偏差", "最长遗漏", "这么长的几率"]
FIELD_FILL = (250, 250, 246)
TEXT = (40, 30, 60)


def arrow(d: ImageDraw.ImageDraw, left: int, top: int, w: int, h: int, back: bool) -> None:
    """A step plate with a small triangle pointing back (left) or forth (right)."""
    plate(d, left, top, w, h)
    cx, cy = left + w // 2, top + h // 2
    if back:
        d.polygon([(cx - 3, cy), (cx + 2, cy - 5), (cx + 2, cy + 5)], fill=opaque(TEXT))
    else:
        d.polygon([(cx + 3, cy), (cx - 2, cy - 5), (cx - 2, cy + 5)], fill=opaque(TEXT))


def draw_table(d: ImageDraw.ImageDraw) -> None:
    left, right = LEFTS[0], LEFTS[-1] - 1
    bottom = ROWS_TOP + ROW_H * ROWS - 1
    sunken(d, left, HEADER_TOP, right - left + 1, bottom - HEADER_TOP + 1, WHITE)
    d.rectangle([left, HEADER_TOP, right, ROWS_TOP - 1], fill=opaque(LILAC))
    for i, name in enumerate(HEADERS):
        if name:
            text_centered(d, (LEFTS[i], HEADER_TOP, LEFTS[i + 1], ROWS_TOP), name, cjk(11, bold=False), opaque(TEXT))
    for r in range(ROWS):
        y0 = ROWS_TOP + r * ROW_H
        d.rectangle([left, y0, right, y0 + ROW_H - 1], fill=opaque(GROUP_TINT.get(r + 1, WHITE)))
        d.line([(left, y0 + ROW_H - 1), (right, y0 + ROW_H - 1)], fill=opaque(GRID))
    # Birds and beasts sit apart: a stronger line under eagle and rabbit.
    for r in (4, 8):
        y = ROWS_TOP + r * ROW_H - 1
        d.line([(left, y), (right, y)], fill=opaque((150, 152, 164)))
    for x in LEFTS[1:-1]:
        d.line([(x - 1, HEADER_TOP), (x - 1, bottom)], fill=opaque(GRID))


def draw_panel():
    panel = metal_h(W, H)
    hd.paste(panel, metal_v(W - 12, TITLE[1] - TITLE[0] + 1), (6, TITLE[0]))
    d = ImageDraw.Draw(panel)
    d.line([(6, TITLE[1] + 1), (W - 7, TITLE[1] + 1)], fill=opaque(METAL_SHADOW))
    text_centered(d, (6, TITLE[0], W - 6, TITLE[1] + 1), "多局统计", cjk(14), opaque((30, 32, 40)))
    for x, y, w, h in FIELDS:
        sunken(d, x, y, w, h, FIELD_FILL)
        arrow(d, x - STEP_W, y, STEP_W, h, True)
        arrow(d, x + w, y, STEP_W, h, False)
    between = (L.kAcrossFrom[0] + L.kAcrossFrom[2] + STEP_W, L.kAcrossTo[0] - STEP_W)
    text_centered(d, (between[0], L.kAcrossFrom[1], between[1], L.kAcrossFrom[1] + L.kAcrossFrom[3]), "至",
                  cjk(12), opaque((30, 32, 40)))
    x, y, w, h = L.kAcrossFirstRange
    for i in range(L.kAcrossRanges):
        plate(d, x + i * L.kAcrossRangeStep, y, w, h)
    draw_table(d)
    fx, fy, fw, fh = L.kAcrossFit
    sunken(d, fx, fy, fw, fh, (250, 248, 240))
    d.rectangle([fx, fy, fx + fw - 1, ROWS_TOP - 1], fill=opaque(LILAC))
    text_centered(d, (fx, fy, fx + fw, ROWS_TOP), "合不合游戏赔率", cjk(11, bold=False), opaque(TEXT))
    sunken(d, *L.kAcrossMisses, (246, 244, 240))
    bx, by, bw, bh = L.kAcrossChartBar
    d.rectangle([bx, by, bx + bw - 1, by + bh - 1], fill=opaque(DARK_BAR))
    sunken(d, *L.kAcrossChart, WHITE)
    cx, cy, cw, ch = L.kAcrossClose
    hd.alpha_composite(panel, button(cw, ch, "关闭"), (cx, cy))
    return framed(panel)


def generate(preview_dir) -> None:
    img = draw_panel()
    save_gif(img, "across/background.gif")
    save_preview(img, preview_dir, "across_background.png", 2)

"""The history window: a metal panel with a list of runs and their tables, the
picked run's spins and note, the table filter and four buttons."""
from __future__ import annotations

from PIL import ImageDraw

from common import LAYOUT, cjk, save_gif, save_preview, text_centered, vgradient
from figures import (BLACK, METAL_DARK, METAL_LIGHT, METAL_SHADOW, WHITE, clip, framed, metal_h, metal_v, opaque,
                     round_mask)
from stats import sunken

W, H = 480, 366
TITLE = (6, 27)  # title strip rows, inclusive
# The places the window paints into and takes presses on (src/windows/layout.h).
_LEFTS = LAYOUT.kHistoryColumnLeft
LIST_LEFT, LIST_RIGHT = _LEFTS[0], _LEFTS[-1] - 1
HEADER_TOP = LAYOUT.kHistoryHeaderTop
HEADER_H = LAYOUT.kHistoryRowsTop - HEADER_TOP
ROWS_TOP, ROW_H, ROWS = LAYOUT.kHistoryRowsTop, LAYOUT.kHistoryRowHeight, LAYOUT.kHistoryRows
COLUMNS = [(_LEFTS[i], _LEFTS[i + 1] - 1, name) for i, name in enumerate(["开始", "结束", "局数", "台名"])]
BUTTONS = [(*LAYOUT.kHistorySave, "另存为 CSV"), (*LAYOUT.kHistoryClose, "关闭"),
           (*LAYOUT.kHistoryLabel, "台名·备注"), (*LAYOUT.kHistoryImport, "导入 CSV"),
           (*LAYOUT.kHistoryAcross, "多局统计")]
GRID = (215, 214, 213)
LILAC = (223, 209, 228)
BUTTON_TOP, BUTTON_BOTTOM = (90, 94, 112), (44, 46, 58)


SPIN_LEFT, SPIN_RIGHT = LAYOUT.kHistorySpinColumn[0], LAYOUT.kHistorySpinColumn[1] - 1


def rows_bottom() -> int:
    return ROWS_TOP + ROW_H * ROWS - 1


def draw_list(d: ImageDraw.ImageDraw, left: int = LIST_LEFT, right: int = LIST_RIGHT, columns=COLUMNS) -> None:
    top, bottom = HEADER_TOP, rows_bottom()
    d.line([(left - 1, top - 1), (right + 1, top - 1)], fill=opaque(METAL_DARK))
    d.line([(left - 1, top - 1), (left - 1, bottom + 1)], fill=opaque(METAL_SHADOW))
    d.line([(right + 1, top), (right + 1, bottom + 1)], fill=opaque(METAL_LIGHT))
    d.line([(left - 1, bottom + 1), (right + 1, bottom + 1)], fill=opaque(METAL_LIGHT))
    d.rectangle([left, top, right, top + HEADER_H - 1], fill=opaque(LILAC))
    for x0, x1, name in columns:
        text_centered(d, (x0, top, x1 + 1, top + HEADER_H), name, cjk(12), opaque((40, 30, 60)))
    for r in range(ROWS):
        y0 = ROWS_TOP + r * ROW_H
        d.rectangle([left, y0, right, y0 + ROW_H - 1], fill=opaque(WHITE))
        d.line([(left, y0 + ROW_H - 1), (right, y0 + ROW_H - 1)], fill=opaque(GRID))
    for x0, _, _ in columns[1:]:
        d.line([(x0 - 1, top), (x0 - 1, bottom)], fill=opaque(GRID))


def button(w: int, h: int, text: str):
    img = vgradient(w, h, BUTTON_TOP, BUTTON_BOTTOM)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=4, outline=opaque(BLACK))
    d.line([(3, 1), (w - 4, 1)], fill=opaque((150, 156, 176)))
    font = cjk(13)
    text_centered(d, (1, 1, w + 1, h + 1), text, font, opaque(BLACK))
    text_centered(d, (0, 0, w, h), text, font, opaque(WHITE))
    return clip(img, round_mask(w, h, 4))


def draw_panel():
    panel = metal_h(W, H)
    panel.paste(metal_v(W - 12, TITLE[1] - TITLE[0] + 1), (6, TITLE[0]))
    d = ImageDraw.Draw(panel)
    d.line([(6, TITLE[1] + 1), (W - 7, TITLE[1] + 1)], fill=opaque(METAL_SHADOW))
    text_centered(d, (6, TITLE[0], W - 6, TITLE[1] + 1), "历史记录", cjk(14), opaque((30, 32, 40)))
    draw_list(d)
    draw_list(d, SPIN_LEFT, SPIN_RIGHT, [(SPIN_LEFT, SPIN_RIGHT, "")])
    sunken(d, *LAYOUT.kHistoryNote, (250, 246, 232))
    sunken(d, *LAYOUT.kHistoryFilter, WHITE)
    for x, y, w, h, text in BUTTONS:
        panel.alpha_composite(button(w, h, text), (x, y))
    return framed(panel)


def generate(preview_dir) -> None:
    img = draw_panel()
    save_gif(img, "history/background.gif")
    save_preview(img, preview_dir, "history_background.png", 2)

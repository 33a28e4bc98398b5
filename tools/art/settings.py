"""The settings window: a metal panel with a row of plates per choice, the
table's name field and two buttons."""
from __future__ import annotations

from PIL import ImageDraw

import hd

from common import LAYOUT, cjk, save_gif, save_preview, text_centered
from figures import METAL_SHADOW, WHITE, framed, metal_h, metal_v, opaque
from history import button
from stats import plate, sunken

W, H = 300, 240
TITLE = (6, 27)  # title strip rows, inclusive
# What each row's plates say; the window lights the chosen one (src/windows/layout.h).
ROWS = [
    ("少见提醒", ["1/20", "1/50", "1/100"]),
    ("罕见提醒", ["1/1000", "1/1万", "1/10万"]),
    ("提醒声音", ["关", "开"]),
    ("启动时", ["空白路单", "恢复上局"]),
    ("CSV 带 BOM", ["关", "开"]),
]
INK = (30, 32, 40)


def draw_panel():
    panel = metal_h(W, H)
    hd.paste(panel, metal_v(W - 12, TITLE[1] - TITLE[0] + 1), (6, TITLE[0]))
    d = ImageDraw.Draw(panel)
    d.line([(6, TITLE[1] + 1), (W - 7, TITLE[1] + 1)], fill=opaque(METAL_SHADOW))
    text_centered(d, (6, TITLE[0], W - 6, TITLE[1] + 1), "设置", cjk(14), opaque(INK))
    pw, ph = LAYOUT.kSettingsPlateSize
    label_right = LAYOUT.kSettingsFirstPlateLeft - 6
    for (label, plates), top in zip(ROWS, LAYOUT.kSettingsRowTop):
        text_centered(d, (LAYOUT.kSettingsLabelLeft, top, label_right, top + ph), label, cjk(12), opaque(INK))
        for i, text in enumerate(plates):
            left = LAYOUT.kSettingsFirstPlateLeft + i * LAYOUT.kSettingsPlateStep
            plate(d, left, top, pw, ph)
            text_centered(d, (left, top, left + pw, top + ph), text, cjk(12), opaque(INK))
    nx, ny, nw, nh = LAYOUT.kSettingsName
    text_centered(d, (LAYOUT.kSettingsLabelLeft, ny, label_right, ny + nh), "台名", cjk(12), opaque(INK))
    sunken(d, nx, ny, nw, nh, WHITE)
    for (x, y, w, h), text in ((LAYOUT.kSettingsHome, "所有窗口回到原位"), (LAYOUT.kSettingsClose, "关闭")):
        panel.alpha_composite(button(w, h, text), (x, y))
    return framed(panel)


def generate(preview_dir) -> None:
    img = draw_panel()
    save_gif(img, "settings/background.gif")
    save_preview(img, preview_dir, "settings_background.png", 2)

"""The toolbar strip: title plate, column of ten plates, and the lit plates."""
from __future__ import annotations

from PIL import Image, ImageDraw

import hd
from common import LAYOUT, cjk, new, save_gif, save_preview, text_centered, vgradient
from figures import (BLACK, DARK_PROFILE, LIT_BOTTOM, LIT_TOP, METAL_DARK, METAL_LIGHT, WHITE, clip, corner_mask,
                     metal_h, mix, opaque, paint_edge, round_mask)

W, H = 37, 633
TITLE = "动物转盘记路器"
TITLE_Y = (5, 166)  # inclusive rows of the title plate
COLUMN_Y = (276, 630)
PLATE_W, PLATE_H = LAYOUT.kToolbarButtonSize
# The ten buttons top to bottom (Close to Pick), each at its top in the layout.
PLATES = [(LAYOUT.kToolbarButtonTop[i], text, style) for i, (text, style) in enumerate([
    ("关闭", "grey"), ("最小", "grey"), ("帮助", "grey"),
    ("模拟", "purple"),
    ("清除", "green"),
    ("标准", "orange"), ("颜色", "orange"), ("图标", "orange"), ("遗漏", "orange"),
    ("机选", "blue"),
], start=LAYOUT.Close)]
# Plate colours: top of the face, bottom of the face, lettering.
PLATE_STYLE = {
    "grey": ((150, 154, 166), (84, 88, 100), WHITE),
    "purple": ((146, 92, 196), (84, 44, 124), WHITE),
    "green": ((70, 176, 88), (24, 110, 46), WHITE),
    "orange": ((236, 140, 40), (176, 84, 10), WHITE),
    "blue": ((74, 130, 230), (26, 66, 170), WHITE),
    "lit": (LIT_TOP, LIT_BOTTOM, (110, 36, 0)),
}


def draw_plate(text: str, style: str) -> Image.Image:
    """A 32 x 22 button plate: dark rim, shaded face, highlight line, centred lettering."""
    top, bottom, ink = PLATE_STYLE[style]
    img = new(PLATE_W, PLATE_H)
    hd.alpha_composite(img, vgradient(PLATE_W - 2, PLATE_H - 2, top, bottom), (1, 1))
    d = ImageDraw.Draw(img)
    d.line([(2, 1), (PLATE_W - 3, 1)], fill=opaque(mix(top, WHITE, 0.5)))
    d.rounded_rectangle([0, 0, PLATE_W - 1, PLATE_H - 1], radius=3, outline=opaque((24, 24, 30)))
    font = cjk(12)
    # Soft shadow under the lettering keeps white letters crisp on light faces.
    shadow = mix(bottom, BLACK, 0.45) if ink == WHITE else mix(top, WHITE, 0.6)
    text_centered(d, (1, 2, PLATE_W + 1, PLATE_H + 1), text, font, opaque(shadow))
    text_centered(d, (0, 1, PLATE_W, PLATE_H), text, font, opaque(ink))
    return clip(img, round_mask(PLATE_W, PLATE_H, 3))


def draw_frame(h: int, radius: int, corners, bottom_radius: int | None = None) -> Image.Image:
    """Metal body lit from the left, black rim, hard-edged rounded outline."""
    m = corner_mask(W, h, radius, corners)
    if bottom_radius:
        # The curved end: a larger round on the bottom corners.
        end = corner_mask(W, bottom_radius * 2, bottom_radius, (False, False, True, True))
        m.paste(end, (0, h - bottom_radius * 2))
    body = metal_h(W, h)
    paint_edge(body, m, BLACK)
    return clip(body, m)


def draw_title() -> Image.Image:
    h = TITLE_Y[1] - TITLE_Y[0] + 1
    plate = draw_frame(h, 6, (True, True, True, True))
    d = ImageDraw.Draw(plate)
    # Dark inset face carrying the title.
    face = vgradient(W - 8, h - 8, DARK_PROFILE[0][1], DARK_PROFILE[-1][1])
    fm = round_mask(W - 8, h - 8, 3)
    hd.paste(plate, face, (4, 4), fm)
    d.rounded_rectangle([3, 3, W - 4, h - 4], radius=4, outline=opaque(METAL_DARK))
    d.line([(5, h - 4), (W - 6, h - 4)], fill=opaque(METAL_LIGHT))
    font = cjk(19)
    step = (h - 10) / len(TITLE)
    for i, ch in enumerate(TITLE):
        y0 = 5 + round(i * step)
        y1 = 5 + round((i + 1) * step)
        text_centered(d, (5, y0 + 1, W - 3, y1 + 1), ch, font, opaque(BLACK))
        text_centered(d, (4, y0, W - 4, y1), ch, font, opaque((255, 214, 90)))
    return plate


def draw_column() -> Image.Image:
    h = COLUMN_Y[1] - COLUMN_Y[0] + 1
    col = draw_frame(h, 6, (True, True, False, False), bottom_radius=15)
    d = ImageDraw.Draw(col)
    # Rivets in the head and the curved end.
    for cx, cy in [(16, 11), (16, h - 15)]:
        d.ellipse([cx - 3, cy - 3, cx + 3, cy + 3], fill=opaque(METAL_DARK), outline=opaque((40, 42, 50)))
        d.point([(cx - 1, cy - 1), (cx, cy - 1), (cx - 1, cy)], fill=opaque(METAL_LIGHT))
    for top, text, style in PLATES:
        hd.alpha_composite(col, draw_plate(text, style), (0, top - COLUMN_Y[0]))
    return col


def generate(preview_dir) -> None:
    bg = new(W, H)
    hd.alpha_composite(bg, draw_title(), (0, TITLE_Y[0]))
    hd.alpha_composite(bg, draw_column(), (0, COLUMN_Y[0]))
    save_gif(bg, "toolbar/background.gif")
    save_preview(bg, preview_dir, "toolbar_background.png", 3)
    lit = []
    for i, (top, text, _) in enumerate(PLATES, start=1):
        img = draw_plate(text, "lit")
        # Under the transparent corners the column shows, as it does around the plate.
        save_gif(img, f"toolbar/hover{i}.gif")
        lit.append(img)
    if preview_dir:
        sheet = new(W * 2 + 4, H)
        sheet.alpha_composite(bg)
        sheet.alpha_composite(bg, (W + 4, 0))
        for (top, _, _), img in zip(PLATES, lit):
            sheet.alpha_composite(img, (W + 4, top))
        save_preview(sheet, preview_dir, "toolbar_sheet.png", 3)

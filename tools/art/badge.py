"""The minimised badge: lion face above a lamp strip, and the lit lamp strip."""
from __future__ import annotations

from PIL import ImageDraw

import hd
from common import LAYOUT, emoji, new, save_gif, save_preview, vgradient
from figures import BLACK, mix, opaque

N = 32
FACE_H = LAYOUT.kBadgeLamp[1]  # the face ends where the lamp's hotspot begins
BEIGE_TOP, BEIGE_BOTTOM = (250, 238, 208), (226, 204, 160)
LAMP_OFF = ((120, 24, 24), (70, 8, 8))
LAMP_ON = ((255, 120, 100), (230, 0, 0))


def lamp(colours) -> object:
    """32 x 6: black frame round a red bar, a glint along the bar's top row."""
    top, bottom = colours
    img = new(N, 6, opaque(BLACK))
    hd.alpha_composite(img, vgradient(N - 2, 4, top, bottom), (1, 1))
    ImageDraw.Draw(img).line([(2, 1), (N - 3, 1)], fill=opaque(mix(top, (255, 255, 255), 0.3)))
    return img


def background():
    img = new(N, N)
    hd.alpha_composite(img, vgradient(N, FACE_H, BEIGE_TOP, BEIGE_BOTTOM))
    lion = emoji(5, 28, FACE_H - 1)
    hd.alpha_composite(img, lion, ((N - lion.width) // 2, (FACE_H - lion.height) // 2))
    hd.alpha_composite(img, lamp(LAMP_OFF), (0, FACE_H))
    return img


def generate(preview_dir) -> None:
    for rel, img in [("badge/background.gif", background()), ("badge/lamp.gif", lamp(LAMP_ON))]:
        save_gif(img, rel)
        save_preview(img, preview_dir, rel.replace("/", "_").replace(".gif", ".png"), 8)
    if preview_dir:
        lit = background()
        lit.alpha_composite(lamp(LAMP_ON).crop((0, 0, 30, 6)), (1, FACE_H))
        save_preview(lit, preview_dir, "badge_lit.png", 8)

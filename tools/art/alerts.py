"""The alert strip beside the board: a slim metal bar of eleven sunken slots,
one per board column, lit by the program when a column's miss is unusual."""
from __future__ import annotations

from PIL import ImageDraw

from common import LAYOUT, new, save_gif, save_preview
from figures import BLACK, METAL_DARK, METAL_LIGHT, METAL_SHADOW, clip, metal_v, opaque, round_mask

W, H = 30, 342
# The slots the window lights (src/windows/layout.h), a row per column of the road.
SLOT_LEFT, SLOT_TOP, SLOT_W, SLOT_H = LAYOUT.kAlertsFirstSlot
SLOT_STEP, SLOTS = LAYOUT.kAlertsSlotStep, 11
SLOT_GROUND = (196, 198, 206)


def draw_strip():
    strip = metal_v(W, H)
    d = ImageDraw.Draw(strip)
    for i in range(SLOTS):
        top = SLOT_TOP + i * SLOT_STEP
        left, right, bottom = SLOT_LEFT, SLOT_LEFT + SLOT_W - 1, top + SLOT_H - 1
        d.rectangle([left, top, right, bottom], fill=opaque(SLOT_GROUND))
        d.line([(left - 1, top - 1), (right + 1, top - 1)], fill=opaque(METAL_DARK))
        d.line([(left - 1, top - 1), (left - 1, bottom + 1)], fill=opaque(METAL_SHADOW))
        d.line([(left - 1, bottom + 1), (right + 1, bottom + 1)], fill=opaque(METAL_LIGHT))
        d.line([(right + 1, top), (right + 1, bottom + 1)], fill=opaque(METAL_LIGHT))
    rim = new(W, H)
    ImageDraw.Draw(rim).rounded_rectangle([0, 0, W - 1, H - 1], radius=5, outline=opaque(BLACK))
    strip.alpha_composite(rim)
    return clip(strip, round_mask(W, H, 5))


def generate(preview_dir) -> None:
    img = draw_strip()
    save_gif(img, "alerts/background.gif")
    save_preview(img, preview_dir, "alerts_background.png", 3)

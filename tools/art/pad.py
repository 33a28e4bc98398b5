"""The entry pad: metal bar with eight animal buttons, undo plate, shark below."""
from __future__ import annotations

from PIL import Image, ImageDraw, ImageEnhance, ImageOps

import hd
from common import LAYOUT, cjk, emoji, new, save_gif, save_preview, text_centered, vgradient
from figures import (BLACK, DARK_PROFILE, HOVER_GREEN, PURPLE_BOTTOM, PURPLE_TOP, WHITE,
                     animal_tile, figure, invert, metal_v, mix, opaque, outlined, paint_edge,
                     round_mask)

W, H = 374, 67
BAR_H = 40
BUTTON_X = list(LAYOUT.kPadAnimalX[1:])
BUTTON_Y, BUTTON = LAYOUT.kPadAnimalY, LAYOUT.kPadAnimalSize[0]  # square buttons
FRAME = (65, 308)  # inclusive columns of the dark middle frame
WELL = (68, 4, 305, 35)  # purple ground, inclusive
MARKER = LAYOUT.kPadMarker  # x, y, w, h of the blinking marker
DIVIDER = (MARKER[0], MARKER[1], MARKER[0] + MARKER[2] - 1, MARKER[1] + MARKER[3] - 1)  # under the marker
UNDO = LAYOUT.kPadUndoPlate  # the drawn undo plate, same place and size as its lit picture
UNDO_HOTSPOT = LAYOUT.kPadUndo
SHARK_AT = LAYOUT.kPadShark[:2]  # the shark hotspot corner; the figure spans x 170..202, y 41..65
SHARK_W, SHARK_H = LAYOUT.kPadShark[2:]
SHARK_BOX = (33, 25)
GOLD = (255, 214, 90)
FRAME_DARK = (28, 28, 36)


def bar_mask() -> Image.Image:
    """Bar silhouette with pointed ends, drawn large and thresholded for a clean step edge."""
    s = 8
    m = Image.new("L", (W * s, BAR_H * s), 0)
    mid = BAR_H * s / 2
    tip = 17 * s
    ImageDraw.Draw(m).polygon([(0, mid), (tip, 0), (W * s - tip, 0), (W * s, mid),
                               (W * s - tip, BAR_H * s), (tip, BAR_H * s)], fill=255)
    m = m.resize((W, BAR_H), Image.Resampling.BOX)
    return m.point(lambda a: 255 if a >= 128 else 0)


def arrow(d: ImageDraw.ImageDraw, x0: int, y: int, length: int, pointing: int, colour) -> None:
    """A solid arrow pointing left (-1) or right (+1), head 9 px tall, shaft 3 px."""
    head = 6
    if pointing < 0:
        d.polygon([(x0, y), (x0 + head, y - 4), (x0 + head, y + 4)], fill=colour)
        d.rectangle([x0 + head, y - 1, x0 + length, y + 1], fill=colour)
    else:
        d.polygon([(x0 + length, y), (x0 + length - head, y - 4), (x0 + length - head, y + 4)], fill=colour)
        d.rectangle([x0, y - 1, x0 + length - head, y + 1], fill=colour)


def undo_plate(lit: bool) -> Image.Image:
    w, h = UNDO[2], UNDO[3]
    img = new(w, h)
    if lit:
        hd.alpha_composite(img, vgradient(w, h, (20, 20, 24), (0, 0, 0)))
        ink, edge = (170, 172, 180), (90, 92, 100)
    else:
        hd.alpha_composite(img, vgradient(w, h, (84, 88, 102), (40, 42, 52)))
        ink, edge = GOLD, (16, 16, 20)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=3, outline=opaque(edge))
    if not lit:
        d.line([(2, 1), (w - 3, 1)], fill=opaque((130, 134, 148)))
    # 输错 centred over the hotspot, which is the plate less 3 px right and 2 px bottom.
    hw, hh = UNDO_HOTSPOT[2], UNDO_HOTSPOT[3]
    text_centered(d, (1, 1, hw + 1, hh + 1), "输错", cjk(13), opaque(BLACK))
    text_centered(d, (0, 0, hw, hh), "输错", cjk(13), opaque(ink))
    out = hd.copy(img)
    out.putalpha(round_mask(w, h, 3))
    return out


def button(kind: int) -> Image.Image:
    """Animal button: the board's tile look at 25 x 25 with a bevel."""
    tile = animal_tile(kind, BUTTON, BUTTON, (BUTTON - 4, BUTTON - 4))
    tile_bevel(tile, mix(PURPLE_TOP, WHITE, 0.45), mix(PURPLE_BOTTOM, BLACK, 0.5))
    return tile


def tile_bevel(img: Image.Image, light, dark) -> None:
    """One-pixel bevel round the whole image; unlike figures.bevel the two far corners go dark."""
    d = ImageDraw.Draw(img)
    w, h = img.size
    d.line([(0, 0), (w - 1, 0)], fill=opaque(light))
    d.line([(0, 0), (0, h - 1)], fill=opaque(light))
    d.line([(0, h - 1), (w - 1, h - 1)], fill=opaque(dark))
    d.line([(w - 1, 0), (w - 1, h - 1)], fill=opaque(dark))


def hover_button(kind: int) -> Image.Image:
    tile = vgradient(BUTTON, BUTTON, mix(HOVER_GREEN, WHITE, 0.25), mix(HOVER_GREEN, BLACK, 0.25))
    fig = figure(kind, BUTTON - 4, BUTTON - 4)
    # Invert the figure itself (the pale outline turns dark, which suits the green).
    fig = invert(fig)
    hd.alpha_composite(tile, fig, ((BUTTON - fig.width) // 2, 1 + (BUTTON - 1 - fig.height) // 2))
    tile_bevel(tile, mix(HOVER_GREEN, WHITE, 0.6), mix(HOVER_GREEN, BLACK, 0.6))
    return tile


def tint_shark(fig: Image.Image, grey: bool) -> Image.Image:
    if not grey:
        # The glyph is nearly grey already; more colour keeps the lit grey one distinct.
        return ImageEnhance.Color(fig).enhance(2.2)
    g = ImageOps.grayscale(fig.convert("RGB"))
    g = g.point(lambda v: 96 + v * 140 // 255)
    return Image.merge("RGBA", (g, g, g, fig.getchannel("A")))


def shark(grey: bool) -> Image.Image:
    """The shark figure on transparent ground, in a box of the hotspot's size anchored at it."""
    # The glyph is square; widened, it fills the wide shark button.
    fig = emoji(10, SHARK_BOX[0] - 2, SHARK_BOX[1] - 2, stretch=True)
    fig = hd.derive(tint_shark(fig, grey), fig, lambda f: tint_shark(f, grey))
    # A dark halo keeps the edge crisp over any desktop.
    fig = outlined(fig, (30, 34, 48))
    img = new(SHARK_W, SHARK_H)
    x = 3 + (SHARK_BOX[0] - fig.width) // 2
    y = (SHARK_BOX[1] - fig.height) // 2
    hd.alpha_composite(img, fig, (x, y))
    return img


def draw_background() -> Image.Image:
    bar = new(W, BAR_H)
    hd.alpha_composite(bar, metal_v(W, BAR_H, DARK_PROFILE))
    d = ImageDraw.Draw(bar)
    # Middle frame: near-black with the purple well holding the buttons.
    d.rectangle([FRAME[0], 0, FRAME[1], BAR_H - 1], fill=opaque(FRAME_DARK))
    d.line([(FRAME[0], 0), (FRAME[0], BAR_H - 1)], fill=opaque(BLACK))
    d.line([(FRAME[1], 0), (FRAME[1], BAR_H - 1)], fill=opaque(BLACK))
    d.line([(FRAME[0] + 1, 1), (FRAME[1] - 1, 1)], fill=opaque((70, 72, 86)))
    x0, y0, x1, y1 = WELL
    hd.alpha_composite(bar, vgradient(x1 - x0 + 1, y1 - y0 + 1, mix(PURPLE_TOP, BLACK, 0.2), mix(PURPLE_BOTTOM, BLACK, 0.3)), (x0, y0))
    d.line([(x0 - 1, y0 - 1), (x1 + 1, y0 - 1)], fill=opaque(BLACK))
    d.line([(x0 - 1, y0 - 1), (x0 - 1, y1 + 1)], fill=opaque(BLACK))
    d.line([(x0 - 1, y1 + 1), (x1 + 1, y1 + 1)], fill=opaque((110, 90, 140)))
    d.line([(x1 + 1, y0 - 1), (x1 + 1, y1 + 1)], fill=opaque((110, 90, 140)))
    # Red divider between the birds and the beasts (the blinking marker covers it).
    dx0, dy0, dx1, dy1 = DIVIDER
    d.rectangle([dx0, dy0, dx1, dy1], fill=opaque((170, 20, 20)))
    d.line([(dx0, dy0), (dx0, dy1)], fill=opaque((220, 70, 60)))
    d.line([(dx1, dy0), (dx1, dy1)], fill=opaque((110, 8, 8)))
    for kind, x in enumerate(BUTTON_X, start=1):
        hd.alpha_composite(bar, button(kind), (x, BUTTON_Y))
    # End plates: left arrow and 移动, then 输错 and a right arrow.
    arrow(d, 7, 19, 12, -1, opaque(GOLD))
    text_centered(d, (22, 1, 63, 40), "移动", cjk(13), opaque(BLACK))
    text_centered(d, (21, 0, 62, 39), "移动", cjk(13), opaque(GOLD))
    hd.alpha_composite(bar, undo_plate(False), (UNDO[0], UNDO[1]))
    arrow(d, 354, 19, 12, 1, opaque(GOLD))
    # Highlight along the top of the metal, then clip to the pointed silhouette.
    m = bar_mask()
    paint_edge(bar, m, BLACK)
    bar.putalpha(m)
    img = new(W, H)
    hd.alpha_composite(img, bar)
    hd.alpha_composite(img, shark(False), SHARK_AT)
    return img


def marker() -> Image.Image:
    return vgradient(MARKER[2], MARKER[3], (236, 24, 24), (255, 160, 20))


def generate(preview_dir) -> None:
    pictures = {"pad/background.gif": draw_background(), "pad/marker.gif": marker(),
                "pad/hover9.gif": undo_plate(True), "pad/hover10.gif": shark(True)}
    for kind in range(1, 9):
        pictures[f"pad/hover{kind}.gif"] = hover_button(kind)
    for rel, img in pictures.items():
        save_gif(img, rel)
        save_preview(img, preview_dir, rel.replace("/", "_").replace(".gif", ".png"), 4 if img.width > 100 else 8)
    if preview_dir:
        # The pad with every lit picture in place, to check the registration.
        lit = pictures["pad/background.gif"].copy()
        for kind, x in enumerate(BUTTON_X, start=1):
            if kind % 2:
                lit.alpha_composite(pictures[f"pad/hover{kind}.gif"], (x, BUTTON_Y))
        lit.alpha_composite(pictures["pad/hover9.gif"], (UNDO[0], UNDO[1]))
        lit.alpha_composite(pictures["pad/hover10.gif"], SHARK_AT)
        lit.alpha_composite(pictures["pad/marker.gif"], MARKER[:2])
        save_preview(lit, preview_dir, "pad_lit.png", 4)

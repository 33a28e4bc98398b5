"""Simulator window: the wheel of 28 cells around a jungle scene, its tiles,
exit button and status caption."""
import os

import numpy as np
from PIL import Image, ImageDraw

import hd
from common import LAYOUT, cjk, new, paste_centered, preview, save_gif, text_centered, vgradient
from figures import STYLE, assert_opaque, button, figure, jungle, opaque, tile_ground, wheel_tile

W, H = 183, 120
STEP = 17            # cell pitch; 7 rows x 17 + 1 line fill the height exactly
LEFT = 14            # x of the ring's left line; pillars fill the rest of the width
EXIT = LAYOUT.kSimulatorExit
DANG = LAYOUT.kSimulatorSign
TILE = LAYOUT.kSimulatorAnimal
TITLE = "丛林转盘"   # our own game title
PAYOUT = {1: "x8", 2: "x6", 3: "x6", 4: "x12", 5: "x8", 6: "x6", 7: "x6", 8: "x12"}
# Clockwise from the top-left corner; 10 is the shark, in the middle of each side.
RING = [6, 8, 8, 8, 10, 1, 1, 1, 2, 2, 2, 10, 3, 3, 3, 4, 4, 4, 10, 5, 5, 5, 7, 7, 7, 10, 6, 6]
LINE = (44, 22, 8)


def ring_cells():
    """(column, row) of each of the 28 cells in clockwise order."""
    cells = [(c, 0) for c in range(9)]
    cells += [(8, r) for r in range(1, 6)]
    cells += [(c, 6) for c in range(8, -1, -1)]
    cells += [(0, r) for r in range(5, 0, -1)]
    return cells


def pillar(img, x0, x1, seed):
    """A gold pillar with a column of lamps, closing the ring's sides."""
    w = x1 - x0 + 1
    d = ImageDraw.Draw(img)
    for i in range(w):
        # horizontal light curve makes the bar look round
        f = 1 - abs((i + 0.5) / w - 0.4) * 1.6
        c = tuple(round(STYLE["gold_dark"][k] + (STYLE["gold"][k] - STYLE["gold_dark"][k]) * max(0, f))
                  for k in range(3))
        d.line([(x0 + i, 0), (x0 + i, H - 1)], fill=opaque(c))
    d.line([(x0, 0), (x0, H - 1)], fill=opaque(LINE))
    d.line([(x1, 0), (x1, H - 1)], fill=opaque(LINE))
    cx = x0 + w // 2
    for k, y in enumerate(range(8, H, STEP)):
        lamp = (255, 70, 40) if (k + seed) % 2 else (255, 236, 120)
        d.ellipse([cx - 3, y - 3, cx + 3, y + 3], fill=opaque(LINE))
        d.ellipse([cx - 2, y - 2, cx + 2, y + 2], fill=opaque(lamp))
        d.point((cx - 1, y - 1), fill=(255, 255, 255, 255))


def scroll(img):
    """The title scroll: a paper band with rolled ends; the tile slot in its middle."""
    d = ImageDraw.Draw(img)
    x0, x1, y0, y1 = 37, 145, 40, 77
    paper = vgradient(x1 - x0 + 1, y1 - y0 + 1, (250, 238, 204), (224, 198, 148))
    hd.alpha_composite(img, paper, (x0, y0))
    d.rectangle([x0, y0, x1, y1], outline=opaque(STYLE["brown"]))
    for rx in (x0 - 4, x1 - 1):
        # rolled ends: a short cylinder sticking out above and below the band
        roll = new(6, y1 - y0 + 7)
        rd = ImageDraw.Draw(roll)
        for i in range(6):
            f = 1 - abs(i - 2) / 3
            c = tuple(round(150 + 90 * f * (1 if k < 2 else 0.6)) for k in range(3))
            rd.line([(i, 1), (i, roll.height - 2)], fill=opaque(c))
        rd.rectangle([0, 0, 5, roll.height - 1], outline=opaque(STYLE["brown"]))
        hd.alpha_composite(img, roll, (rx, y0 - 3))
    font = cjk(12, True)
    ink = opaque(STYLE["ink_red"])
    for chars, bx0, bx1 in ((TITLE[:2], 40, 63), (TITLE[2:], 119, 142)):
        for k, ch in enumerate(chars):
            top = 44 + k * 16
            text_centered(d, (bx0, top, bx1, top + 14), ch, font, ink)
    # the slot where the current tile appears, framed in brown
    tx, ty, tw, th = TILE
    d.rectangle([tx - 1, ty - 1, tx + tw, ty + th], outline=opaque(STYLE["brown_dark"]))
    slot = tile_ground(tw, th)
    sd = ImageDraw.Draw(slot)
    cx, cy, r = tw // 2, th // 2 + 1, 11
    sd.ellipse([cx - r, cy - r, cx + r, cy + r], outline=opaque(STYLE["gold"]), width=2)
    for a in np.linspace(0, np.pi, 4, endpoint=False):
        dx, dy = np.cos(a) * (r - 2), np.sin(a) * (r - 2)
        sd.line([(cx - dx, cy - dy), (cx + dx, cy + dy)], fill=opaque(STYLE["gold"]))
    sd.ellipse([cx - 2, cy - 2, cx + 2, cy + 2], fill=opaque(STYLE["orange_light"]))
    hd.alpha_composite(img, slot, (tx, ty))


def draw_background():
    img = new(W, H, (0, 0, 0, 255))
    right = LEFT + 9 * STEP
    inner = jungle(right - LEFT - 2 * STEP - 1, H - 2 * STEP - 1, seed=7, dark_top=True)
    hd.alpha_composite(img, inner, (LEFT + STEP + 1, STEP + 1))
    ground = hd.crop(img, (DANG[0], DANG[1], DANG[0] + DANG[2], DANG[1] + DANG[3]))
    pillar(img, 0, LEFT - 1, 0)
    pillar(img, right + 1, W - 1, 1)
    d = ImageDraw.Draw(img)
    for kind, (c, r) in zip(RING, ring_cells()):
        x, y = LEFT + c * STEP, r * STEP
        cell = tile_ground(STEP - 1, STEP - 1, shark=(kind == 10))
        paste_centered(cell, figure(kind, 14, 13, soft=True), (0, 1, STEP - 1, STEP - 1))
        hd.alpha_composite(img, cell, (x + 1, y + 1))
        d.rectangle([x, y, x + STEP, y + STEP], outline=opaque(LINE))
    scroll(img)
    button(img, EXIT, "退出")
    return img, ground


def draw_dang(ground):
    """The status caption on the very jungle that lies under it in the background."""
    img = hd.copy(ground)
    d = ImageDraw.Draw(img)
    font = cjk(12, True)
    text = "模拟中"
    tw = round(d.textlength(text, font=font))
    dots, gap = 4, 4
    total = tw + 3 + dots * gap
    x = (img.width - total) // 2
    box = (x, 0, x + tw, img.height)
    text_centered(d, tuple(v + 1 for v in box), text, font, (20, 30, 16, 255))
    text_centered(d, box, text, font, (214, 214, 214, 255))
    for k in range(dots):
        dx = x + tw + 3 + k * gap
        d.rectangle([dx + 1, 14, dx + 2, 15], fill=(20, 30, 16, 255))
        d.rectangle([dx, 13, dx + 1, 14], fill=(214, 214, 214, 255))
    return img


def generate(preview_dir):
    bg, ground = draw_background()
    pictures = {"sim/background.gif": bg,
                "sim/exit.gif": hd.crop(bg, (EXIT[0], EXIT[1], EXIT[0] + EXIT[2], EXIT[1] + EXIT[3])),
                "sim/dang.gif": draw_dang(ground)}
    for kind, pay in PAYOUT.items():
        pictures[f"sim/tile{kind}.gif"] = wheel_tile(kind, *TILE[2:], payout=pay)
    pictures["sim/tile10.gif"] = wheel_tile(10, *TILE[2:], payout="x24")
    for name, img in pictures.items():
        assert_opaque(img, name)
        path = save_gif(img, name)
        if preview_dir:
            preview(Image.open(path).convert("RGBA"), os.path.join(preview_dir, name.replace("/", "_") + ".png"), 6)
    if preview_dir:
        # the window as it looks while running, to judge the overlays in place
        shown = bg.copy()
        shown.alpha_composite(pictures["sim/dang.gif"], DANG[:2])
        shown.alpha_composite(pictures["sim/tile5.gif"], TILE[:2])
        preview(shown, os.path.join(preview_dir, "sim_running.png"), 6)

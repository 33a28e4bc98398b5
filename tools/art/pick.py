"""Random-pick window: framed jungle panel with its title plate and green screen,
the animal tiles and the spinning reel frames."""
import os

import numpy as np
from PIL import Image, ImageDraw

import hd
from common import LAYOUT, cjk, new, paste_centered, preview, save_gif, text_centered, vgradient
from figures import STYLE, assert_opaque, bevel, figure, jungle, opaque, vblur, wheel_tile

W, H = 144, 98
SCREEN = (53, 31, 91, 68)     # green screen, inclusive corners
REEL = LAYOUT.kPickReel       # where the run-time reel is shown
PLATE = (38, 4, 106, 22)      # title plate, inclusive corners
TITLE = "机选一局"
KINDS = [1, 2, 3, 4, 5, 6, 7, 8, 10]
# Order of the tiles on the reel strip; a mix so neighbours differ.
STRIP = [5, 2, 8, 10, 3, 6, 1, 7, 4]
REEL_OFFSETS = [0, 52, 107, 157, 211, 263]  # not multiples of 35, so every frame differs


def curl(d, cx, cy, end_x, mirror):
    """A scroll ornament: a small spiral whose tail runs to the plate at end_x."""
    s = -1 if mirror else 1
    gold, dark = opaque(STYLE["gold"]), opaque(STYLE["brown_dark"])
    pts = [(cx + s * (0.6 + 0.8 * t) * np.cos(t), cy - (0.6 + 0.8 * t) * np.sin(t))
           for t in np.linspace(0, 2.6 * np.pi, 48)]
    for off, col in ((1, dark), (0, gold)):
        d.line([(cx + off, cy - 6 + off), (end_x + off, cy - 6 + off)], fill=col, width=2)
        d.line([(x + off, y + off) for x, y in pts], fill=col, width=2)
    d.point((cx, cy), fill=opaque(STYLE["orange_light"]))


def draw_background():
    img = jungle(W, H, seed=23)
    d = ImageDraw.Draw(img)
    # a couple of residents peeking from the undergrowth
    for kind, box in ((6, (6, 56, 36, 92)), (3, (108, 54, 140, 92))):
        paste_centered(img, figure(kind, box[2] - box[0], box[3] - box[1], soft=True), box)
    # outer frame: brown rim, orange band, thin dark inner line
    d.rectangle([0, 0, W - 1, H - 1], outline=opaque(STYLE["brown_dark"]))
    for i, c in enumerate((STYLE["orange_light"], STYLE["orange"], STYLE["orange"], STYLE["orange_dark"])):
        d.rectangle([1 + i, 1 + i, W - 2 - i, H - 2 - i], outline=opaque(c))
    d.rectangle([5, 5, W - 6, H - 6], outline=opaque(STYLE["brown_dark"]))
    # title plate between two curls
    x0, y0, x1, y1 = PLATE
    cy = (y0 + y1) // 2 + 2
    curl(d, x0 - 13, cy, x0 - 1, mirror=True)
    curl(d, x1 + 13, cy, x1 + 1, mirror=False)
    # a few big blossoms make the ground colourful
    for (fx, fy), c in zip(((44, 80), (100, 84), (22, 30), (122, 34), (72, 88)),
                           ((230, 50, 60), (250, 200, 50), (250, 110, 170), (255, 140, 40), (220, 60, 200))):
        for a in np.linspace(0, 2 * np.pi, 5, endpoint=False):
            px, py = fx + 2.2 * np.cos(a), fy + 2.2 * np.sin(a)
            d.ellipse([px - 1.6, py - 1.6, px + 1.6, py + 1.6], fill=opaque(c))
        d.point((fx, fy), fill=(255, 240, 120, 255))
    plate = vgradient(x1 - x0 + 1, y1 - y0 + 1, (60, 40, 70), (22, 12, 30))
    hd.alpha_composite(img, plate, (x0, y0))
    d.rectangle(PLATE, outline=opaque(STYLE["gold"]))
    d.rectangle([x0 - 1, y0 - 1, x1 + 1, y1 + 1], outline=opaque(STYLE["brown_dark"]))
    text_centered(d, (x0 + 1, y0 + 1, x1 + 2, y1 + 2), TITLE, cjk(12, True), opaque(STYLE["brown_dark"]))
    text_centered(d, (x0, y0, x1 + 1, y1 + 1), TITLE, cjk(12, True), opaque(STYLE["payout"]))
    # gold bezel around the screen, then the recessed green screen itself
    sx0, sy0, sx1, sy1 = SCREEN
    d.rectangle([sx0 - 4, sy0 - 4, sx1 + 4, sy1 + 4], fill=opaque(STYLE["brown_dark"]))
    bevel(d, (sx0 - 3, sy0 - 3, sx1 + 3, sy1 + 3), STYLE["orange_light"], STYLE["gold_dark"], 2)
    d.rectangle([sx0 - 1, sy0 - 1, sx1 + 1, sy1 + 1], fill=opaque(STYLE["gold"]))
    screen = vgradient(sx1 - sx0 + 1, sy1 - sy0 + 1, (40, 170, 70), (14, 96, 40))
    hd.alpha_composite(img, screen, (sx0, sy0))
    bevel(d, SCREEN, (8, 60, 24), (150, 230, 150), 2)
    return img


def reel_frames():
    strip = Image.new("RGBA", (35, 35 * len(STRIP)))
    for k, kind in enumerate(STRIP):
        hd.alpha_composite(strip, wheel_tile(kind, 35, 35), (0, 35 * k))
    blurred = np.asarray(vblur(strip, 15).convert("RGB"), dtype=np.float32)
    frames = []
    for off in REEL_OFFSETS:
        win = np.roll(blurred, -off, axis=0)[:35]
        # darker towards top and bottom: the reel is a drum seen from the front
        y = np.linspace(-1, 1, 35)[:, None, None]
        win = win * (1 - 0.45 * y ** 2)
        frames.append(Image.fromarray(win.clip(0, 255).astype(np.uint8), "RGB").convert("RGBA"))
    return frames


def generate(preview_dir):
    pictures = {"pick/background.gif": draw_background()}
    for kind in KINDS:
        pictures[f"pick/tile{kind}.gif"] = wheel_tile(kind, 35, 35)
    for k, frame in enumerate(reel_frames(), 1):
        pictures[f"pick/reel{k}.gif"] = frame
    for name, img in pictures.items():
        assert_opaque(img, name)
        path = save_gif(img, name)
        if preview_dir:
            preview(Image.open(path).convert("RGBA"), os.path.join(preview_dir, name.replace("/", "_") + ".png"), 6)
    if preview_dir:
        shown = pictures["pick/background.gif"].copy()
        shown.alpha_composite(pictures["pick/tile5.gif"], REEL[:2])
        preview(shown, os.path.join(preview_dir, "pick_showing.png"), 6)
        sheet = new(10 * 37, 2 * 37, (255, 255, 255, 255))
        for k, kind in enumerate(KINDS):
            sheet.alpha_composite(pictures[f"pick/tile{kind}.gif"], (k * 37, 0))
        for k in range(6):
            sheet.alpha_composite(pictures[f"pick/reel{k + 1}.gif"], (k * 37, 37))
        preview(sheet, os.path.join(preview_dir, "pick_sheet.png"), 4)

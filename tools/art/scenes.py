"""Drawing helpers shared by the help page, simulator and random-pick pictures:
purple animal tiles, jungle ground, parchment, bevels, buttons and text wrapping.
Everything random is seeded, so every run draws the same pixels."""
from __future__ import annotations

import random

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from common import cjk, emoji, latin, new, paste_centered, text_centered, vgradient

# Style table: one place for the colours the three windows share.
STYLE = {
    "purple": (92, 38, 132),
    "purple_dark": (58, 20, 88),
    "purple_top": (168, 120, 206),
    "gold": (236, 184, 64),
    "gold_dark": (150, 96, 24),
    "orange": (238, 128, 28),
    "orange_light": (255, 190, 80),
    "orange_dark": (150, 62, 10),
    "brown": (96, 52, 20),
    "brown_dark": (58, 30, 10),
    "parchment": (246, 232, 196),
    "parchment_dark": (222, 196, 146),
    "ink_blue": (22, 38, 110),
    "ink_red": (186, 24, 20),
    "payout": (255, 232, 96),
    "shark_ground": (24, 56, 120),
}


def rgba(c, a=255):
    return tuple(c[:3]) + (a,)


def outlined(fig: Image.Image, colour=(255, 255, 255), strength: int = 110) -> Image.Image:
    """The figure over a soft one-pixel halo, so dark animals stand off the purple."""
    pad = 1
    big = new(fig.width + 2 * pad, fig.height + 2 * pad)
    big.alpha_composite(fig, (pad, pad))
    halo_a = big.getchannel("A").filter(ImageFilter.MaxFilter(3)).point(lambda a: a * strength // 255)
    halo = Image.new("RGBA", big.size, rgba(colour))
    halo.putalpha(halo_a)
    halo.alpha_composite(big)
    return halo


def figure(kind: int, w: int, h: int) -> Image.Image:
    """An animal fitted to w x h; the dark ones (swallow, eagle, shark) get a light halo."""
    if kind in (1, 4, 10):
        return outlined(emoji(kind, w - 2, h - 2))
    return emoji(kind, w, h)


def tile_ground(w: int, h: int, shark: bool = False) -> Image.Image:
    """Purple ground with a lighter top edge and a dark rim, like the board tiles."""
    base = STYLE["shark_ground"] if shark else STYLE["purple"]
    dark = tuple(c * 6 // 10 for c in base)
    top = tuple(min(255, c + 90) for c in base)
    img = vgradient(w, h, tuple(min(255, c + 24) for c in base), dark)
    d = ImageDraw.Draw(img)
    edge = max(2, h // 10)
    for i in range(edge):
        f = i / edge
        c = tuple(round(top[k] * (1 - f) + base[k] * f) for k in range(3))
        d.line([(1, 1 + i), (w - 2, 1 + i)], fill=rgba(c))
    d.rectangle([0, 0, w - 1, h - 1], outline=rgba(STYLE["purple_dark"] if not shark else dark))
    return img


def animal_tile(kind: int, w: int, h: int, payout: str | None = None) -> Image.Image:
    """An animal tile; with a payout the figure sits left and the figure 'x8' right."""
    img = tile_ground(w, h, shark=(kind == 10))
    d = ImageDraw.Draw(img)
    if payout:
        fw = w * 57 // 100
        fig = figure(kind, fw - 3, h - 5)
        paste_centered(img, fig, (2, 3, fw, h - 1))
        font = latin(13 if len(payout) <= 2 else 11)
        box = (fw - 1, 3, w - 2, h - 1)
        shadow = tuple(v + 1 for v in box)
        text_centered(d, shadow, payout, font, rgba(STYLE["purple_dark"]))
        text_centered(d, box, payout, font, rgba(STYLE["payout"]))
    else:
        fig = figure(kind, w - 5, h - 6)
        paste_centered(img, fig, (2, 3, w - 2, h - 1))
    return img


def jungle(w: int, h: int, seed: int, dark_top: bool = False) -> Image.Image:
    """A jungle ground: layered leaf clusters over a green haze, a few flowers."""
    rnd = random.Random(seed)
    top = (34, 92, 40) if dark_top else (96, 168, 84)
    img = vgradient(w, h, top, (18, 70, 30))
    layer = new(w, h)
    d = ImageDraw.Draw(layer)
    greens = [(30, 110, 40), (52, 140, 50), (80, 160, 60), (22, 84, 36), (110, 180, 70), (40, 120, 70)]
    # Large soft leaves first, small bright ones last, so the ground has depth.
    for layer_no, (count, size) in enumerate(((18, 14), (40, 8), (60, 4))):
        for _ in range(count * w * h // 9000 + 2):
            x, y = rnd.uniform(-5, w + 5), rnd.uniform(-5, h + 5)
            r = rnd.uniform(size * 0.5, size)
            c = rnd.choice(greens)
            c = tuple(min(255, v + 12 * layer_no) for v in c)
            ang = rnd.uniform(0, 6.28)
            dx, dy = np.cos(ang) * r, np.sin(ang) * r
            # a leaf: an ellipse stretched along a random direction
            pts = []
            for t in np.linspace(0, 2 * np.pi, 14):
                px = x + dx * np.cos(t) - dy * 0.45 * np.sin(t)
                py = y + dy * np.cos(t) + dx * 0.45 * np.sin(t)
                pts.append((px, py))
            d.polygon(pts, fill=rgba(c))
            d.line([(x - dx * 0.9, y - dy * 0.9), (x + dx * 0.9, y + dy * 0.9)],
                   fill=rgba(tuple(min(255, v + 40) for v in c), 120))
    layer = layer.filter(ImageFilter.GaussianBlur(0.4))
    img.alpha_composite(layer)
    d = ImageDraw.Draw(img)
    flowers = [(230, 60, 50), (250, 200, 60), (250, 120, 170), (255, 150, 40)]
    for _ in range(w * h // 700 + 1):
        x, y = rnd.randrange(w), rnd.randrange(h)
        c = rnd.choice(flowers)
        d.rectangle([x, y, x + 1, y + 1], fill=rgba(c))
        d.point((x, y), fill=(255, 250, 220, 255))
    return img


def parchment(w: int, h: int, seed: int) -> Image.Image:
    """Warm paper with faint fibres and darker edges."""
    rnd = np.random.default_rng(seed)
    base = np.array(STYLE["parchment"], dtype=np.float32)
    edge = np.array(STYLE["parchment_dark"], dtype=np.float32)
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    # distance from the nearest edge, 0 at the edge, 1 inside
    dist = np.minimum.reduce([xx, yy, w - 1 - xx, h - 1 - yy]) / 14.0
    dist = np.clip(dist, 0, 1)[..., None]
    noise = rnd.normal(0, 1, (h // 4 + 2, w // 4 + 2)).astype(np.float32)
    noise_img = Image.fromarray(((noise * 30) + 128).clip(0, 255).astype(np.uint8))
    noise_img = noise_img.resize((w, h), Image.Resampling.BICUBIC)
    n = (np.asarray(noise_img, dtype=np.float32) - 128) / 128.0
    arr = edge + (base - edge) * dist
    arr = arr + n[..., None] * np.array([7, 6, 4], dtype=np.float32)
    out = Image.fromarray(arr.clip(0, 255).astype(np.uint8), "RGB").convert("RGBA")
    return out


def bevel(d: ImageDraw.ImageDraw, box, light, dark, width: int = 1) -> None:
    """Light top-left, dark bottom-right edges inside box (inclusive corners)."""
    x0, y0, x1, y1 = box
    for i in range(width):
        d.line([(x0 + i, y1 - i), (x0 + i, y0 + i), (x1 - i, y0 + i)], fill=rgba(light))
        d.line([(x0 + i + 1, y1 - i), (x1 - i, y1 - i), (x1 - i, y0 + i + 1)], fill=rgba(dark))


def button(img: Image.Image, box, text: str, size: int = 12,
           face=None, ink=(255, 255, 255)) -> None:
    """A rounded orange button with a glossy top half, drawn into img at box (x, y, w, h)."""
    x, y, w, h = box
    face = face or STYLE["orange"]
    light = tuple(min(255, c + 70) for c in face)
    dark = tuple(c * 55 // 100 for c in face)
    btn = vgradient(w, h, light, tuple(c * 85 // 100 for c in face))
    d = ImageDraw.Draw(btn)
    d.rectangle([1, h // 2, w - 2, h - 2], fill=rgba(face))
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=4, outline=rgba(dark))
    d.line([(3, 1), (w - 4, 1)], fill=(255, 240, 200, 255))
    shadow = (0, 2, w, h)
    text_centered(d, shadow, text, cjk(size, True), rgba(dark))
    text_centered(d, (0, 1, w, h - 1), text, cjk(size, True), rgba(ink))
    # keep the scene in the rounded-off corners: paste only inside the curve
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=4, fill=255)
    img.paste(btn, (x, y), mask)


def wrap(draw: ImageDraw.ImageDraw, text: str, font, width: int) -> list[str]:
    """Break text into lines no wider than width; a line never starts with closing punctuation."""
    closing = "，。：；、）！？”》…"
    lines, line = [], ""
    for ch in text:
        if ch == "\n":
            lines.append(line)
            line = ""
            continue
        trial = line + ch
        if draw.textlength(trial, font=font) <= width or not line:
            line = trial
        elif ch in closing:
            # hang the punctuation on the line rather than open the next with it
            line = trial
        else:
            lines.append(line)
            line = ch
    if line:
        lines.append(line)
    return lines


def vblur(img: Image.Image, length: int) -> Image.Image:
    """Vertical motion blur: the average of `length` vertically shifted copies (wrapping)."""
    a = np.asarray(img.convert("RGB"), dtype=np.float32)
    acc = np.zeros_like(a)
    for k in range(length):
        acc += np.roll(a, k - length // 2, axis=0)
    out = Image.fromarray((acc / length).clip(0, 255).astype(np.uint8), "RGB")
    return out.convert("RGBA")


def assert_opaque(img: Image.Image, name: str) -> None:
    if img.getchannel("A").getextrema()[0] < 255:
        raise SystemExit(f"{name}: has transparent pixels")

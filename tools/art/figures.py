"""The drawing pieces every window's pictures are built from.

Two looks share one style table: the metal and flat purple of the recorder's own
windows (board, pad, toolbar, badge, confirmation, statistics) and the warmer
scene look of the help page, simulator and random pick (jungle, parchment,
framed purple tiles, orange buttons). The animal figures are the same in both;
only their halo differs. Everything random is seeded, so every run draws the
same pixels.

Figures and lettering go through hd (directly or via common), so the 2x twins
draw them again at double size.
"""
from __future__ import annotations

import random

import numpy as np
from PIL import Image, ImageChops, ImageDraw, ImageFilter

import hd
from common import cjk, emoji, latin, new, paste_centered, text_centered, vgradient

# --- style table --------------------------------------------------------------

# The recorder's windows.
PURPLE_TOP = (128, 78, 172)
PURPLE_BOTTOM = (84, 44, 124)
PURPLE_EDGE = (170, 130, 210)  # lighter top edge of an animal tile
METAL_LIGHT = (236, 238, 242)
METAL_MID = (176, 180, 190)
METAL_DARK = (108, 112, 124)
METAL_SHADOW = (70, 72, 82)
DARK_METAL_LIGHT = (104, 108, 120)
DARK_METAL_DARK = (38, 40, 48)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
HOVER_GREEN = (40, 150, 60)
LIT_TOP = (255, 236, 90)  # lit plates: bright yellow-orange
LIT_BOTTOM = (250, 150, 20)

# The scenes: help page, simulator, random pick.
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

# Kinds whose figure is dark against purple get a pale outline: its colour on
# the recorder's windows; on the scenes a soft white halo.
OUTLINE = {1: (214, 200, 236), 4: (236, 226, 246), 10: (214, 220, 236)}
SOFT_HALO = 110  # halo strength of the scenes (of 255)

# Brushed-metal profile: bright band a third of the way in, darker edges.
METAL_PROFILE = [(0.0, METAL_MID), (0.3, METAL_LIGHT), (0.7, METAL_MID), (1.0, METAL_DARK)]
DARK_PROFILE = [(0.0, DARK_METAL_LIGHT), (0.35, (132, 136, 150)), (0.75, (70, 74, 86)), (1.0, DARK_METAL_DARK)]


# --- colours ------------------------------------------------------------------

def mix(a, b, f: float):
    return tuple(round(a[i] + (b[i] - a[i]) * f) for i in range(3))


def opaque(c, a: int = 255):
    """An RGB colour as RGBA (opaque unless a says otherwise)."""
    return tuple(c[:3]) + (a,)


# --- animal figures -------------------------------------------------------------

def outlined(fig: Image.Image, colour, strength: int = 510) -> Image.Image:
    """fig over a one-pixel halo in colour, so dark figures stand off dark grounds.
    The halo's alpha is the figure's, grown a pixel, times strength / 255 (at most opaque)."""
    # Grow the canvas one pixel each side so the halo has room.
    big = new(fig.width + 2, fig.height + 2)
    a_big = Image.new("L", big.size, 0)
    a_big.paste(fig.getchannel("A"), (1, 1))
    a_big = a_big.filter(ImageFilter.MaxFilter(3)).point(lambda a: min(255, a * strength // 255))
    halo = Image.new("RGBA", big.size, opaque(colour))
    halo.putalpha(a_big)
    big.alpha_composite(halo)
    hd.alpha_composite(big, fig, (1, 1))
    return big


def figure(kind: int, box_w: int, box_h: int, mirror: bool = False, soft: bool = False) -> Image.Image:
    """The animal figure fitted in box_w x box_h; dark ones (swallow, eagle, shark) outlined,
    in their pale colour, or with soft=True (the scenes) in a soft white halo."""
    if kind not in OUTLINE:
        return emoji(kind, box_w, box_h, mirror=mirror)
    fig = emoji(kind, box_w - 2, box_h - 2, mirror=mirror)
    if soft:
        return outlined(fig, WHITE, SOFT_HALO)
    return outlined(fig, OUTLINE[kind])


def animal_tile(kind: int, w: int, h: int, fig_box=None) -> Image.Image:
    """The recorder's animal tile: the animal on flat purple, lighter top edge, fully opaque."""
    tile = vgradient(w, h, PURPLE_TOP, PURPLE_BOTTOM)
    ImageDraw.Draw(tile).line([(0, 0), (w - 1, 0)], fill=opaque(PURPLE_EDGE))
    bw, bh = fig_box or (w - 2, h - 1)
    fig = figure(kind, bw, bh)
    x = (w - fig.width) // 2
    y = 1 + (h - 1 - fig.height) // 2
    hd.alpha_composite(tile, fig, (x, y))
    return tile


def tile_ground(w: int, h: int, shark: bool = False) -> Image.Image:
    """The scenes' tile ground: purple (blue for the shark), lighter top edge, dark rim."""
    base = STYLE["shark_ground"] if shark else STYLE["purple"]
    dark = tuple(c * 6 // 10 for c in base)
    top = tuple(min(255, c + 90) for c in base)
    img = vgradient(w, h, tuple(min(255, c + 24) for c in base), dark)
    d = ImageDraw.Draw(img)
    edge = max(2, h // 10)
    for i in range(edge):
        f = i / edge
        c = tuple(round(top[k] * (1 - f) + base[k] * f) for k in range(3))
        d.line([(1, 1 + i), (w - 2, 1 + i)], fill=opaque(c))
    d.rectangle([0, 0, w - 1, h - 1], outline=opaque(STYLE["purple_dark"] if not shark else dark))
    return img


def wheel_tile(kind: int, w: int, h: int, payout: str | None = None) -> Image.Image:
    """The scenes' animal tile; with a payout the figure sits left and the figure 'x8' right."""
    img = tile_ground(w, h, shark=(kind == 10))
    d = ImageDraw.Draw(img)
    if payout:
        fw = w * 57 // 100
        fig = figure(kind, fw - 3, h - 5, soft=True)
        paste_centered(img, fig, (2, 3, fw, h - 1))
        font = latin(13 if len(payout) <= 2 else 11)
        box = (fw - 1, 3, w - 2, h - 1)
        shadow = tuple(v + 1 for v in box)
        text_centered(d, shadow, payout, font, opaque(STYLE["purple_dark"]))
        text_centered(d, box, payout, font, opaque(STYLE["payout"]))
    else:
        fig = figure(kind, w - 5, h - 6, soft=True)
        paste_centered(img, fig, (2, 3, w - 2, h - 1))
    return img


def invert(img: Image.Image) -> Image.Image:
    """Colours inverted, alpha kept; the twin inverts the 2x figure."""
    return hd.derive(_invert(img), img, _invert)


def _invert(img: Image.Image) -> Image.Image:
    r, g, b, a = img.split()
    rgb = ImageChops.invert(Image.merge("RGB", (r, g, b)))
    out = rgb.convert("RGBA")
    out.putalpha(a)
    return out


# --- metal, masks and edges ---------------------------------------------------------

def metal_stops(n: int, stops) -> list:
    """n colours sampled along piecewise-linear stops [(pos 0..1, colour), ...]."""
    out = []
    for i in range(n):
        t = i / max(1, n - 1)
        for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
            if p0 <= t <= p1:
                out.append(mix(c0, c1, (t - p0) / max(1e-9, p1 - p0)))
                break
    return out


def metal_v(w: int, h: int, profile=METAL_PROFILE) -> Image.Image:
    """Metal lit from above: colour changes down the rows."""
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y, c in enumerate(metal_stops(h, profile)):
        d.line([(0, y), (w - 1, y)], fill=opaque(c))
    return img


def metal_h(w: int, h: int, profile=METAL_PROFILE) -> Image.Image:
    """Metal lit from the left: colour changes across the columns."""
    return metal_v(h, w, profile).transpose(Image.Transpose.TRANSPOSE)


def round_mask(w: int, h: int, r: int) -> Image.Image:
    """Hard-edged rounded-rectangle mask (GIF transparency is on/off)."""
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).rounded_rectangle([0, 0, w - 1, h - 1], radius=r, fill=255)
    return m


def corner_mask(w: int, h: int, r: int, corners=(True, True, True, True)) -> Image.Image:
    """Rounded-rectangle mask with a choice of rounded corners (tl, tr, br, bl)."""
    m = round_mask(w, h, r)
    d = ImageDraw.Draw(m)
    spots = [(0, 0), (w - r - 1, 0), (w - r - 1, h - r - 1), (0, h - r - 1)]
    for (x, y), rounded in zip(spots, corners):
        if not rounded:
            d.rectangle([x, y, x + r, y + r], fill=255)
    return m


def clip(img: Image.Image, mask: Image.Image) -> Image.Image:
    """img with its alpha cut to mask."""
    out = hd.copy(img)
    out.putalpha(ImageChops.multiply(img.getchannel("A"), mask))
    return out


def framed(panel: Image.Image, r: int = 6) -> Image.Image:
    """A window's panel with its black rounded rim, cut to its rounded shape."""
    w, h = panel.size
    rim = new(w, h)
    ImageDraw.Draw(rim).rounded_rectangle([0, 0, w - 1, h - 1], radius=r, outline=opaque(BLACK))
    hd.alpha_composite(panel, rim)
    return clip(panel, round_mask(w, h, r))


def edge_of(mask: Image.Image) -> Image.Image:
    """The inside border pixels of mask, 8-connected like a drawn outline."""
    w, h = mask.size
    pad = Image.new("L", (w + 2, h + 2), 0)
    pad.paste(mask, (1, 1))
    inner = mask.copy()
    for dx, dy in [(0, 1), (2, 1), (1, 0), (1, 2)]:
        inner = ImageChops.darker(inner, pad.crop((dx, dy, dx + w, dy + h)))
    return ImageChops.subtract(mask, inner)


def paint_edge(img: Image.Image, mask: Image.Image, colour) -> None:
    img.paste(Image.new("RGBA", img.size, opaque(colour)), (0, 0), edge_of(mask))


def supersample(w: int, h: int, scale: int, draw_fn) -> Image.Image:
    """Draw at scale x size with draw_fn(img, draw, s) and shrink, for smooth inner edges."""
    big = new(w * scale, h * scale)
    draw_fn(big, ImageDraw.Draw(big), scale)
    return big.resize((w, h), Image.Resampling.BOX)


def bevel(d: ImageDraw.ImageDraw, box, light, dark, width: int = 1) -> None:
    """Light top-left, dark bottom-right edges inside box (inclusive corners)."""
    x0, y0, x1, y1 = box
    for i in range(width):
        d.line([(x0 + i, y1 - i), (x0 + i, y0 + i), (x1 - i, y0 + i)], fill=opaque(light))
        d.line([(x0 + i + 1, y1 - i), (x1 - i, y1 - i), (x1 - i, y0 + i + 1)], fill=opaque(dark))


# --- scene grounds -----------------------------------------------------------------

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
            d.polygon(pts, fill=opaque(c))
            d.line([(x - dx * 0.9, y - dy * 0.9), (x + dx * 0.9, y + dy * 0.9)],
                   fill=opaque(tuple(min(255, v + 40) for v in c), 120))
    layer = layer.filter(ImageFilter.GaussianBlur(0.4))
    img.alpha_composite(layer)
    d = ImageDraw.Draw(img)
    flowers = [(230, 60, 50), (250, 200, 60), (250, 120, 170), (255, 150, 40)]
    for _ in range(w * h // 700 + 1):
        x, y = rnd.randrange(w), rnd.randrange(h)
        c = rnd.choice(flowers)
        d.rectangle([x, y, x + 1, y + 1], fill=opaque(c))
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
    return Image.fromarray(arr.clip(0, 255).astype(np.uint8), "RGB").convert("RGBA")


def vblur(img: Image.Image, length: int) -> Image.Image:
    """Vertical motion blur: the average of `length` vertically shifted copies (wrapping)."""
    a = np.asarray(img.convert("RGB"), dtype=np.float32)
    acc = np.zeros_like(a)
    for k in range(length):
        acc += np.roll(a, k - length // 2, axis=0)
    out = Image.fromarray((acc / length).clip(0, 255).astype(np.uint8), "RGB")
    return out.convert("RGBA")


# --- buttons and text ----------------------------------------------------------------

def button(img: Image.Image, box, text: str, size: int = 12,
           face=None, ink=(255, 255, 255)) -> None:
    """A rounded orange button with a glossy top half, drawn into img at box (x, y, w, h)."""
    x, y, w, h = box
    face = face or STYLE["orange"]
    light = tuple(min(255, c + 70) for c in face)
    dark = tuple(c * 55 // 100 for c in face)
    btn = vgradient(w, h, light, tuple(c * 85 // 100 for c in face))
    d = ImageDraw.Draw(btn)
    d.rectangle([1, h // 2, w - 2, h - 2], fill=opaque(face))
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=4, outline=opaque(dark))
    d.line([(3, 1), (w - 4, 1)], fill=(255, 240, 200, 255))
    shadow = (0, 2, w, h)
    text_centered(d, shadow, text, cjk(size, True), opaque(dark))
    text_centered(d, (0, 1, w, h - 1), text, cjk(size, True), opaque(ink))
    # keep the scene in the rounded-off corners: paste only inside the curve
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=4, fill=255)
    hd.paste(img, btn, (x, y), mask)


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


def assert_opaque(img: Image.Image, name: str) -> None:
    if img.getchannel("A").getextrema()[0] < 255:
        raise SystemExit(f"{name}: has transparent pixels")

"""Drawing pieces shared by the board, pad, toolbar, badge and confirmation pictures.

One style table keeps the windows coherent: the same metal greys, the same
purple animal ground, the same animal figures on the board and on the pad.
"""
from __future__ import annotations

import os

from PIL import Image, ImageChops, ImageDraw, ImageFilter

import hd
from common import emoji, new

# Style table.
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

# Kinds whose figure is dark against purple get a pale outline.
OUTLINE = {1: (214, 200, 236), 4: (236, 226, 246), 10: (214, 220, 236)}


def mix(a, b, f: float):
    return tuple(round(a[i] + (b[i] - a[i]) * f) for i in range(3))


def opaque(c, a: int = 255):
    return tuple(c[:3]) + (a,)


def outlined(fig: Image.Image, colour) -> Image.Image:
    """fig with a one-pixel halo in colour, so dark figures stand off dark grounds."""
    # Grow the canvas one pixel each side so the halo has room.
    big = new(fig.width + 2, fig.height + 2)
    a_big = Image.new("L", (fig.width + 2, fig.height + 2), 0)
    a_big.paste(fig.getchannel("A"), (1, 1))
    a_big = a_big.filter(ImageFilter.MaxFilter(3)).point(lambda a: min(255, a * 2))
    halo_big = Image.new("RGBA", a_big.size, opaque(colour))
    halo_big.putalpha(a_big)
    big.alpha_composite(halo_big)
    big.alpha_composite(fig, (1, 1))
    return big


def figure(kind: int, box_w: int, box_h: int, mirror: bool = False) -> Image.Image:
    """The animal figure fitted in box_w x box_h, outlined where it needs it."""
    if kind in OUTLINE:
        fig = emoji(kind, box_w - 2, box_h - 2, mirror=mirror)
        return outlined(fig, OUTLINE[kind])
    return emoji(kind, box_w, box_h, mirror=mirror)


def vgrad(w: int, h: int, top, bottom) -> Image.Image:
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        d.line([(0, y), (w - 1, y)], fill=opaque(mix(top, bottom, y / max(1, h - 1))))
    return img


def hgrad(w: int, h: int, left, right) -> Image.Image:
    return vgrad(h, w, left, right).transpose(Image.Transpose.TRANSPOSE)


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


# Brushed-metal profile: bright band a third of the way in, darker edges.
METAL_PROFILE = [(0.0, METAL_MID), (0.3, METAL_LIGHT), (0.7, METAL_MID), (1.0, METAL_DARK)]
DARK_PROFILE = [(0.0, DARK_METAL_LIGHT), (0.35, (132, 136, 150)), (0.75, (70, 74, 86)), (1.0, DARK_METAL_DARK)]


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


def clip(img: Image.Image, mask: Image.Image) -> Image.Image:
    out = img.copy()
    out.putalpha(ImageChops.multiply(img.getchannel("A"), mask))
    return out


def animal_tile(kind: int, w: int, h: int, fig_box=None) -> Image.Image:
    """An animal on the purple ground, lighter top edge, fully opaque."""
    tile = vgrad(w, h, PURPLE_TOP, PURPLE_BOTTOM)
    ImageDraw.Draw(tile).line([(0, 0), (w - 1, 0)], fill=opaque(PURPLE_EDGE))
    bw, bh = fig_box or (w - 2, h - 1)
    fig = figure(kind, bw, bh)
    x = (w - fig.width) // 2
    y = 1 + (h - 1 - fig.height) // 2
    tile.alpha_composite(fig, (x, y))
    return tile


def invert(img: Image.Image) -> Image.Image:
    return hd.derive(_invert(img), img, _invert)


def _invert(img: Image.Image) -> Image.Image:
    r, g, b, a = img.split()
    rgb = ImageChops.invert(Image.merge("RGB", (r, g, b)))
    out = rgb.convert("RGBA")
    out.putalpha(a)
    return out


def supersample(w: int, h: int, scale: int, draw_fn) -> Image.Image:
    """Draw at scale x size with draw_fn(img, draw, s) and shrink, for smooth inner edges."""
    big = new(w * scale, h * scale)
    draw_fn(big, ImageDraw.Draw(big), scale)
    return big.resize((w, h), Image.Resampling.BOX)


def save_preview(img: Image.Image, preview_dir, name: str, scale: int = 4) -> None:
    if preview_dir:
        from common import preview
        preview(img, os.path.join(preview_dir, name), scale)


def corner_mask(w: int, h: int, r: int, corners=(True, True, True, True)) -> Image.Image:
    """Rounded-rectangle mask with a choice of rounded corners (tl, tr, br, bl)."""
    m = round_mask(w, h, r)
    d = ImageDraw.Draw(m)
    spots = [(0, 0), (w - r - 1, 0), (w - r - 1, h - r - 1), (0, h - r - 1)]
    for (x, y), rounded in zip(spots, corners):
        if not rounded:
            d.rectangle([x, y, x + r, y + r], fill=255)
    return m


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

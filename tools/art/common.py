"""Shared helpers for the artwork generator: fonts, emoji figures, centring, files.

Every picture is drawn as an RGBA image and written as a single-frame GIF with
one transparent palette entry, plus its 2x twin (see hd). Pixels with alpha >= 128
are opaque, the rest transparent. The colour key #FF00FF never appears in an
output file. emoji(), paste_centered() and text_centered() go through hd, so the
twins redraw their figures and lettering at 2x; compose further with
hd.alpha_composite / hd.paste / hd.crop / hd.copy to keep that.
"""
from __future__ import annotations

import os
import sys
from functools import lru_cache

from PIL import Image, ImageDraw, ImageFilter, ImageFont

import hd

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import layout  # noqa: E402

# Where the windows' buttons, plates and labels are (src/windows/layout.h): the
# pictures are drawn to the same numbers the program places its hotspots by.
LAYOUT = layout.load()

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
CJK_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
CJK_REGULAR = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
CJK_SC_INDEX = 2  # face 2 of the .ttc files is Simplified Chinese
LATIN_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

KEY = (255, 0, 255)
KEY_SAFE = (254, 0, 255)

# Animal glyphs by result kind (1-8 animals, 10 shark).
EMOJI = {
    1: "\U0001F426\u200D\u2B1B",  # black bird (swallow)
    2: "\U0001F54A",  # dove (pigeon)
    3: "\U0001F99A",  # peacock
    4: "\U0001F985",  # eagle
    5: "\U0001F981",  # lion face
    6: "\U0001F412",  # monkey
    7: "\U0001F43C",  # panda face
    8: "\U0001F407",  # rabbit
    10: "\U0001F988",  # shark
}

# Where the pictures go; generate.py --out points it elsewhere (the check draws into a scratch folder).
ASSETS = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "assets"))


def output_path(rel_path: str) -> str:
    """The file rel_path under the output folder, its folder made."""
    path = os.path.join(ASSETS, rel_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def new(w: int, h: int, colour=(0, 0, 0, 0)) -> Image.Image:
    return Image.new("RGBA", (w, h), colour)


@lru_cache(maxsize=None)
def cjk(size: int, bold: bool = True) -> ImageFont.FreeTypeFont:
    return ImageFont.truetype(CJK_BOLD if bold else CJK_REGULAR, size, index=CJK_SC_INDEX)


@lru_cache(maxsize=None)
def latin(size: int) -> ImageFont.FreeTypeFont:
    return ImageFont.truetype(LATIN_BOLD, size)


@lru_cache(maxsize=None)
def emoji_source(kind: int) -> Image.Image:
    """The animal glyph at the font's native size, cropped to its ink."""
    font = ImageFont.truetype(EMOJI_FONT, 109)
    img = new(160, 160)
    d = ImageDraw.Draw(img)
    d.text((10, 10), EMOJI[kind], font=font, embedded_color=True)
    return img.crop(img.getbbox())


def emoji(kind: int, box_w: int, box_h: int, sharpen: bool = True, mirror: bool = False,
          stretch: bool = False) -> Image.Image:
    """The animal glyph scaled to fit inside box_w x box_h (aspect kept), or with
    stretch=True to fill it exactly."""
    src = emoji_source(kind)
    if mirror:
        src = src.transpose(Image.Transpose.FLIP_LEFT_RIGHT)
    if stretch:
        w, h = box_w, box_h
    else:
        scale = min(box_w / src.width, box_h / src.height)
        w = max(1, round(src.width * scale))
        h = max(1, round(src.height * scale))

    def fit(fw: int, fh: int) -> Image.Image:
        out = src.resize((fw, fh), Image.Resampling.LANCZOS)
        if sharpen:
            out = out.filter(ImageFilter.UnsharpMask(radius=1, percent=60, threshold=1))
        return out

    # The 2x figure comes from the source glyph too, not from the small one.
    return hd.mark_figure(fit(w, h), lambda: fit(w * hd.SCALE, h * hd.SCALE))


def paste_centered(dst: Image.Image, src: Image.Image, box: tuple[int, int, int, int]) -> None:
    """Alpha-composite src centred on whole pixels inside box (x0, y0, x1, y1), exclusive ends."""
    x0, y0, x1, y1 = box
    x = x0 + (x1 - x0 - src.width) // 2
    y = y0 + (y1 - y0 - src.height) // 2
    hd.alpha_composite(dst, src, (x, y))


def text_centered(draw: ImageDraw.ImageDraw, box, text: str, font, fill, smooth: bool = True) -> None:
    """Draw text centred in box (x0, y0, x1, y1, exclusive ends) on whole pixels.
    The 2x twin draws it again at double font size."""
    draw.fontmode = "L" if smooth else "1"
    x0, y0, x1, y1 = box
    l, t, r, b = draw.textbbox((0, 0), text, font=font)
    x = x0 + (x1 - x0 - (r - l)) // 2 - l
    y = y0 + (y1 - y0 - (b - t)) // 2 - t
    hd.text(draw, (x, y), text, font=font, fill=fill)


def vgradient(w: int, h: int, top, bottom) -> Image.Image:
    """Opaque w x h, colour running linearly from top (first row) to bottom (last row)."""
    img = new(w, h)
    d = ImageDraw.Draw(img)
    for y in range(h):
        f = y / max(1, h - 1)
        c = tuple(round(top[i] + (bottom[i] - top[i]) * f) for i in range(3)) + (255,)
        d.line([(0, y), (w - 1, y)], fill=c)
    return img


def save_gif(img: Image.Image, rel_path: str) -> str:
    """Write img (RGBA) as a one-frame GIF with one transparent entry under assets/,
    and its 2x twin as name@2x.gif with exactly the doubled 1x footprint."""
    rgba = img.convert("RGBA")
    alpha = rgba.getchannel("A").point(lambda a: 255 if a >= 128 else 0)
    path = _write_gif(rgba, alpha, rel_path)
    big = hd.hd(img).convert("RGBA")
    # Where the 2x drawing is thin over an opaque 1x pixel, the doubled pixel shows through.
    filled = hd.doubled(rgba)
    filled.putalpha(255)
    filled.alpha_composite(big)
    root, ext = os.path.splitext(rel_path)
    _write_gif(filled, hd.doubled(alpha), f"{root}@2x{ext}")
    return path


def _write_gif(img: Image.Image, alpha: Image.Image, rel_path: str) -> str:
    path = output_path(rel_path)
    rgb = Image.new("RGB", img.size, (255, 255, 255))
    rgb.paste(img.convert("RGB"), mask=alpha)
    q = rgb.quantize(255, method=Image.Quantize.LIBIMAGEQUANT, dither=Image.Dither.NONE)
    pal = q.getpalette()[: 3 * 256]
    used = sorted(set(q.getdata()))
    # Compact the palette to the used entries, keep #FF00FF out of it.
    remap = {old: new_i for new_i, old in enumerate(used)}
    palette = []
    for old in used:
        c = tuple(pal[3 * old: 3 * old + 3])
        if c == KEY:
            c = KEY_SAFE
        palette.extend(c)
    trans = len(used)
    palette.extend((255, 255, 255))  # the transparent entry is white; its mark is what counts
    out = Image.new("P", img.size)
    src = q.load()
    dst = out.load()
    a = alpha.load()
    for y in range(img.height):
        for x in range(img.width):
            dst[x, y] = remap[src[x, y]] if a[x, y] else trans
    out.putpalette(palette)
    out.save(path, "GIF", transparency=trans, optimize=False)
    return path


def save_png(img: Image.Image, rel_path: str) -> str:
    path = output_path(rel_path)
    img.save(path, "PNG", optimize=True)
    return path


def save_preview(img: Image.Image, preview_dir, name: str, scale: int = 4) -> None:
    """preview() into preview_dir/name, when previews were asked for."""
    if preview_dir:
        preview(img, os.path.join(preview_dir, name), scale)


def preview(img: Image.Image, path: str, scale: int = 4) -> None:
    """Enlarged nearest-neighbour preview over a checkerboard, for looking at."""
    w, h = img.size
    bg = new(w, h, (255, 255, 255, 255))
    px = bg.load()
    for y in range(h):
        for x in range(w):
            if (x // 4 + y // 4) % 2:
                px[x, y] = (200, 200, 200, 255)
    bg.alpha_composite(img)
    bg.resize((w * scale, h * scale), Image.Resampling.NEAREST).save(path)

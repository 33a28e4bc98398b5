"""Double-size twins of the pictures, for high-DPI screens.

The drawing code works in 1x pixels. Alongside, a picture (an RGBA image) can
remember the parts that gain from more pixels: lettering (drawn again at double
font size) and animal figures (resampled again from the emoji source at double
size). hd(img) then builds the 2x picture: the 1x geometry with each pixel
doubled (lines, grounds and stepped rims must keep the 1x footprint exactly
anyway), with the remembered parts drawn anew at 2x on top, in the order they
were drawn.

Nothing here changes Pillow. A part is remembered only when it is drawn or
moved with the functions of this module:
    text(draw, xy, s, fill, font)      lettering
    alpha_composite(dst, src, dest)    Image.alpha_composite, carrying src's parts
    paste(dst, src, box, mask)         Image.paste, carrying src's parts
    copy(img), crop(img, box)          Image.copy / Image.crop, keeping the parts
    mark_figure(img, draw2x)           a figure with its own 2x drawing
    derive(out, src, fn)               out = fn(src) by any other operation
Pillow's own methods work as before and simply drop the parts (that part of the
twin is then only doubled).
"""
from __future__ import annotations

from PIL import Image, ImageDraw, ImageFont

SCALE = 2
_DETAILS = "_hd_details"  # instance attribute of an image holding its remembered parts


class Detail:
    """One remembered part: the picture under it before it was drawn, and how to draw it at 2x."""

    def __init__(self, region, before, ops):
        self.region = region  # (x0, y0, x1, y1) in 1x pixels, exclusive ends
        self.before = before  # 1x crop of the region before the part was drawn, or None
        self.ops = ops  # callables op(canvas2x, dx, dy) drawing in 2x pixels at an offset
        self.snapshot = None  # for lettering: the whole picture before it, to merge a shadow and its ink

    def moved(self, dx: int, dy: int) -> "Detail":
        x0, y0, x1, y1 = self.region
        ops = [lambda c, ox, oy, op=op: op(c, ox + dx * SCALE, oy + dy * SCALE) for op in self.ops]
        return Detail((x0 + dx, y0 + dy, x1 + dx, y1 + dy), self.before, ops)


def details(img) -> list:
    return img.__dict__.setdefault(_DETAILS, [])


def has_details(img) -> bool:
    return bool(img.__dict__.get(_DETAILS))


def _clip(region, size):
    x0, y0, x1, y1 = region
    return max(0, x0), max(0, y0), min(size[0], x1), min(size[1], y1)


def _overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def _union(a, b):
    return min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3])


def _before(img, region):
    return img.crop(region) if img.mode == "RGBA" else None


def doubled(img: Image.Image) -> Image.Image:
    return img.resize((img.width * SCALE, img.height * SCALE), Image.Resampling.NEAREST)


def hd(img: Image.Image) -> Image.Image:
    """The 2x picture of img (same mode)."""
    out = doubled(img)
    for d in img.__dict__.get(_DETAILS, []):
        x0, y0, x1, y1 = d.region
        if x1 <= x0 or y1 <= y0:
            continue
        if d.before is not None:
            out.paste(doubled(d.before), (x0 * SCALE, y0 * SCALE))
        for op in d.ops:
            op(out, 0, 0)
    return out


def mark_figure(img: Image.Image, draw2x) -> Image.Image:
    """img is wholly a figure; draw2x() returns it at 2x (exactly twice img's size)."""
    big = draw2x()
    assert big.size == (img.width * SCALE, img.height * SCALE), (big.size, img.size)
    details(img).append(
        Detail((0, 0, img.width, img.height), Image.new("RGBA", img.size),
               [lambda c, ox, oy: c.alpha_composite(big, (ox, oy))]))
    return img


def derive(out: Image.Image, src: Image.Image, fn) -> Image.Image:
    """out = fn(src) by an operation that drops the remembered parts; its 2x becomes fn(hd(src))."""
    if has_details(src):
        src_copy = copy(src)
        details(out).append(
            Detail((0, 0, out.width, out.height), None,
                   [lambda c, ox, oy: c.paste(fn(hd(src_copy)).convert(c.mode), (ox, oy))]))
    return out


# --- operations that carry the remembered parts along -------------------------

def copy(img: Image.Image) -> Image.Image:
    out = img.copy()
    if has_details(img):
        out.__dict__[_DETAILS] = list(img.__dict__[_DETAILS])
    return out


def crop(img: Image.Image, box) -> Image.Image:
    """img.crop(box), keeping the parts that lie wholly inside box."""
    out = img.crop(box)
    if has_details(img):
        bx0, by0 = int(box[0]), int(box[1])
        kept = []
        for d in img.__dict__[_DETAILS]:
            x0, y0, x1, y1 = d.region
            if x0 >= box[0] and y0 >= box[1] and x1 <= box[2] and y1 <= box[3]:
                kept.append(d.moved(-bx0, -by0))
        if kept:
            out.__dict__[_DETAILS] = kept
    return out


def _composite_detail(dst, src, dest, mask=None):
    src_copy = copy(src)
    region = _clip((dest[0], dest[1], dest[0] + src.width, dest[1] + src.height), dst.size)
    big_mask = doubled(mask) if mask is not None else None

    def op(c, ox, oy):
        big = hd(src_copy)
        at = (ox + dest[0] * SCALE, oy + dest[1] * SCALE)
        if big_mask is not None:
            c.paste(big, at, big_mask)
        else:
            c.alpha_composite(big.convert("RGBA"), at)

    return Detail(region, _before(dst, region) if mask is None else None, [op])


def alpha_composite(dst: Image.Image, src: Image.Image, dest=(0, 0)) -> None:
    """dst.alpha_composite(src, dest); src's parts are drawn at 2x in dst's twin."""
    detail = _composite_detail(dst, src, dest) if has_details(src) else None
    dst.alpha_composite(src, dest)
    if detail is not None:
        details(dst).append(detail)


def paste(dst: Image.Image, src: Image.Image, box=None, mask=None) -> None:
    """dst.paste(src, box, mask) with box a corner or None; src's parts go along into an RGBA dst."""
    record = has_details(src) and dst.mode == "RGBA" and (box is None or len(box) == 2)
    detail = _composite_detail(dst, src, box or (0, 0), mask) if record else None
    dst.paste(src, box, mask)
    if detail is not None:
        details(dst).append(detail)


# --- lettering ---------------------------------------------------------------

def _font2x(font):
    if isinstance(font, ImageFont.FreeTypeFont):
        return ImageFont.truetype(font.path, font.size * SCALE, index=font.index)
    return None


def text(draw: ImageDraw.ImageDraw, xy, s: str, fill=None, font=None, **kwargs) -> None:
    """draw.text(xy, s, fill, font); in the twin the lettering is drawn again at double font size."""
    # ImageDraw keeps the image it draws on as _image; without it the lettering is only doubled.
    img = getattr(draw, "_image", None)
    big_font = None
    if (img is not None and img.mode == "RGBA" and font is not None
            and not kwargs.get("embedded_color") and not kwargs.get("anchor")):
        big_font = _font2x(font)
    detail = None
    if big_font is not None:
        l, t, r, b = draw.textbbox(xy, s, font=font)
        region = _clip((int(l) - 2, int(t) - 2, int(r) + 3, int(b) + 3), img.size)
        mode = draw.fontmode
        x, y = xy

        def op(c, ox, oy):
            d = ImageDraw.Draw(c)
            # Small 1x lettering is drawn without smoothing to stay legible; at 2x smoothing reads better.
            d.fontmode = "L" if mode == "1" else mode
            d.text((ox + x * SCALE, oy + y * SCALE), s, fill=fill, font=big_font, **kwargs)

        prev = details(img)[-1] if details(img) else None
        if prev is not None and prev.snapshot is not None and _overlap(prev.region, region):
            # Shadow then ink: one restore of what lay under both, then both drawn.
            prev.region = _union(prev.region, region)
            prev.before = _before(prev.snapshot, prev.region)
            prev.ops.append(op)
        else:
            detail = Detail(region, _before(img, region), [op])
            detail.snapshot = img.copy()
    draw.text(xy, s, fill, font, **kwargs)
    if detail is not None:
        details(img).append(detail)

"""Double-size twins of the pictures, for high-DPI screens.

The drawing code works in 1x pixels. Alongside, every RGBA image remembers the
parts that gain from more pixels: lettering (drawn again at double font size)
and animal figures (resampled again from the emoji source at double size).
hd(img) then builds the 2x picture: the 1x geometry with each pixel doubled
(lines, grounds and stepped rims must keep the 1x footprint exactly anyway),
with the remembered parts drawn anew at 2x on top, in the order they were drawn.

The remembered parts follow an image through copy(), crop(), alpha_composite()
and paste(); any other operation (resize, filter, transpose) drops them, and
that part of the picture is then only doubled.
"""
from __future__ import annotations

from PIL import Image, ImageDraw, ImageFont

SCALE = 2

_raw_copy = Image.Image.copy
_raw_crop = Image.Image.crop
_raw_alpha_composite = Image.Image.alpha_composite
_raw_paste = Image.Image.paste
_raw_text = ImageDraw.ImageDraw.text


class Detail:
    """One remembered part: the picture under it before it was drawn, and how to draw it at 2x."""

    def __init__(self, region, before, ops):
        self.region = region  # (x0, y0, x1, y1) in 1x pixels, exclusive ends
        self.before = before  # 1x crop of the region before the part was drawn, or None
        self.ops = ops  # callables op(canvas2x, dx, dy) drawing in 2x pixels at an offset

    def moved(self, dx: int, dy: int) -> "Detail":
        x0, y0, x1, y1 = self.region
        ops = [lambda c, ox, oy, op=op: op(c, ox + dx * SCALE, oy + dy * SCALE) for op in self.ops]
        return Detail((x0 + dx, y0 + dy, x1 + dx, y1 + dy), self.before, ops)


def details(img) -> list:
    return img.__dict__.setdefault("_hd_details", [])


def _clip(region, size):
    x0, y0, x1, y1 = region
    return max(0, x0), max(0, y0), min(size[0], x1), min(size[1], y1)


def _overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def _union(a, b):
    return min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3])


def _before(img, region):
    return _raw_crop(img, region) if img.mode == "RGBA" else None


def doubled(img: Image.Image) -> Image.Image:
    return img.resize((img.width * SCALE, img.height * SCALE), Image.Resampling.NEAREST)


def hd(img: Image.Image) -> Image.Image:
    """The 2x picture of img (same mode)."""
    out = doubled(img)
    for d in img.__dict__.get("_hd_details", []):
        x0, y0, x1, y1 = d.region
        if x1 <= x0 or y1 <= y0:
            continue
        if d.before is not None:
            _raw_paste(out, doubled(d.before), (x0 * SCALE, y0 * SCALE))
        for op in d.ops:
            op(out, 0, 0)
    return out


def has_details(img) -> bool:
    return bool(img.__dict__.get("_hd_details"))


def mark_figure(img: Image.Image, draw2x) -> Image.Image:
    """img is wholly a figure; draw2x() returns it at 2x (exactly twice img's size)."""
    big = draw2x()
    assert big.size == (img.width * SCALE, img.height * SCALE), (big.size, img.size)
    details(img).append(
        Detail((0, 0, img.width, img.height), Image.new("RGBA", img.size),
               [lambda c, ox, oy: _raw_alpha_composite(c, big, (ox, oy))]))
    return img


def derive(out: Image.Image, src: Image.Image, fn) -> Image.Image:
    """out = fn(src) by an operation that drops the remembered parts; its 2x becomes fn(hd(src))."""
    if has_details(src):
        src_copy = _copy(src)
        details(out).append(
            Detail((0, 0, out.width, out.height), None,
                   [lambda c, ox, oy: _raw_paste(c, fn(hd(src_copy)).convert(c.mode), (ox, oy))]))
    return out


# --- operations that carry the remembered parts along -------------------------

def _copy(self):
    out = _raw_copy(self)
    if has_details(self):
        out.__dict__["_hd_details"] = list(self.__dict__["_hd_details"])
    return out


def _crop(self, box=None):
    out = _raw_crop(self, box)
    if box is not None and has_details(self):
        bx0, by0 = int(box[0]), int(box[1])
        kept = []
        for d in self.__dict__["_hd_details"]:
            x0, y0, x1, y1 = d.region
            if x0 >= box[0] and y0 >= box[1] and x1 <= box[2] and y1 <= box[3]:
                kept.append(d.moved(-bx0, -by0))
        if kept:
            out.__dict__["_hd_details"] = kept
    return out


def _composite_detail(dst, src, dest, mask=None):
    src_copy = _copy(src)
    region = _clip((dest[0], dest[1], dest[0] + src.width, dest[1] + src.height), dst.size)
    big_mask = doubled(mask) if mask is not None else None

    def op(c, ox, oy):
        big = hd(src_copy)
        if big_mask is not None:
            _raw_paste(c, big, (ox + dest[0] * SCALE, oy + dest[1] * SCALE), big_mask)
        else:
            _raw_alpha_composite(c, big.convert("RGBA"), (ox + dest[0] * SCALE, oy + dest[1] * SCALE))

    return Detail(region, _before(dst, region) if mask is None else None, [op])


def _alpha_composite(self, im, dest=(0, 0), source=(0, 0)):
    record = has_details(im) and len(dest) == 2 and tuple(source) == (0, 0)
    detail = _composite_detail(self, im, dest) if record else None
    _raw_alpha_composite(self, im, dest, source)
    if detail is not None:
        details(self).append(detail)


def _paste(self, im, box=None, mask=None):
    record = (isinstance(im, Image.Image) and has_details(im) and self.mode == "RGBA"
              and (box is None or len(box) == 2))
    pos = box or (0, 0)
    detail = _composite_detail(self, im, pos, mask) if record else None
    _raw_paste(self, im, box, mask)
    if detail is not None:
        details(self).append(detail)


def _font2x(font):
    if isinstance(font, ImageFont.FreeTypeFont):
        return ImageFont.truetype(font.path, font.size * SCALE, index=font.index)
    return None


def _text(self, xy, text, fill=None, font=None, *args, **kwargs):
    img = getattr(self, "_image", None)
    record = (img is not None and img.mode == "RGBA" and font is not None and not args
              and not kwargs.get("embedded_color") and not kwargs.get("anchor"))
    big_font = _font2x(font) if record else None
    record = record and big_font is not None
    detail = None
    if record:
        l, t, r, b = self.textbbox(xy, text, font=font)
        region = _clip((int(l) - 2, int(t) - 2, int(r) + 3, int(b) + 3), img.size)
        mode = self.fontmode
        x, y = xy

        def op(c, ox, oy):
            d = ImageDraw.Draw(c)
            # Small 1x lettering is drawn without smoothing to stay legible; at 2x smoothing reads better.
            d.fontmode = "L" if mode == "1" else mode
            _raw_text(d, (ox + x * SCALE, oy + y * SCALE), text, fill=fill, font=big_font, **kwargs)

        prev = details(img)[-1] if details(img) else None
        if prev is not None and getattr(prev, "snapshot", None) is not None and _overlap(prev.region, region):
            # Shadow then ink: one restore of what lay under both, then both drawn.
            prev.region = _union(prev.region, region)
            prev.before = _before(prev.snapshot, prev.region)
            prev.ops.append(op)
        else:
            detail = Detail(region, _before(img, region), [op])
            detail.snapshot = _raw_copy(img)
    _raw_text(self, xy, text, fill, font, *args, **kwargs)
    if detail is not None:
        details(img).append(detail)


Image.Image.copy = _copy
Image.Image.crop = _crop
Image.Image.alpha_composite = _alpha_composite
Image.Image.paste = _paste
ImageDraw.ImageDraw.text = _text

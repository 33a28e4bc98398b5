"""Window icons: the program's lion icon (several sizes) and the diagnostics card fan."""
from __future__ import annotations

import math

from PIL import Image, ImageDraw, ImageFilter

from common import cjk, emoji, new, save_png, save_preview, text_centered
from figures import PURPLE_BOTTOM, PURPLE_EDGE, PURPLE_TOP, mix, opaque, supersample

HICOLOR = [16, 32, 48, 64, 128, 256]
DISC_TOP = (70, 150, 250)
DISC_BOTTOM = (20, 70, 200)


def app_icon(n: int, rounded: bool) -> Image.Image:
    """Lion face on purple with a blue disc bearing 记, composed at size n."""
    # Ground drawn large and shrunk so its rounded edge and bevel stay smooth.
    def ground(img, d, s):
        size = n * s
        r = size * 0.18 if rounded else 0
        d.rounded_rectangle([0, 0, size - 1, size - 1], radius=r, fill=opaque(PURPLE_EDGE))
        inset = max(1, round(n / 32)) * s
        # Vertical shading from the tile purple's top to its bottom colour.
        shade = new(size, size)
        sd = ImageDraw.Draw(shade)
        for y in range(size):
            sd.line([(0, y), (size - 1, y)], fill=opaque(mix(PURPLE_TOP, PURPLE_BOTTOM, y / size)))
        m = Image.new("L", (size, size), 0)
        ImageDraw.Draw(m).rounded_rectangle([inset, inset, size - 1 - inset, size - 1 - inset],
                                            radius=max(0, r - inset), fill=255)
        img.paste(shade, (0, 0), m)

    img = supersample(n, n, 4, ground)
    if not rounded:
        img = Image.alpha_composite(new(n, n, opaque(PURPLE_BOTTOM)), img)
    lion_box = round(n * 0.84)
    lion = emoji(5, lion_box, lion_box, sharpen=n <= 64)
    img.alpha_composite(lion, (max(0, round(n * 0.02)), max(0, round(n * 0.01))))
    # Blue disc at the lower right with a white rim.
    dr = n * 0.25

    def disc(big, d, s):
        cx, cy = (n - dr - n * 0.02) * s, (n - dr - n * 0.02) * s
        R = dr * s
        d.ellipse([cx - R, cy - R, cx + R, cy + R], fill=opaque((255, 255, 255)))
        R2 = R - max(1.0, n / 32) * s
        for i in range(int(2 * R2)):
            c = mix(DISC_TOP, DISC_BOTTOM, i / (2 * R2))
            y = cy - R2 + i
            half = math.sqrt(max(0.0, R2 * R2 - (y - cy) ** 2))
            d.line([(cx - half, y), (cx + half, y)], fill=opaque(c))

    img.alpha_composite(supersample(n, n, 4, disc))
    d = ImageDraw.Draw(img)
    cx = n - dr - n * 0.02
    box = (round(cx - dr), round(cx - dr), round(cx + dr), round(cx + dr))
    size = max(7, round(dr * 1.5))
    text_centered(d, box, "记", cjk(size), opaque((255, 255, 255)), smooth=n >= 24)
    return img


def diag_icon() -> Image.Image:
    """Grey fan of four playing cards on the diagnostics panel's dark grey."""
    n = 32

    def paint(img, d, s):
        d.rectangle([0, 0, n * s, n * s], fill=opaque((64, 64, 64)))
        pivot = (16 * s, 26 * s)
        cw, ch = 12 * s, 20 * s
        for i, ang in enumerate([-33, -11, 11, 33]):
            card = new(cw + 2 * s, ch + 2 * s)
            cd = ImageDraw.Draw(card)
            shade = mix((168, 170, 176), (236, 238, 242), i / 3)
            cd.rounded_rectangle([s, s, cw + s, ch + s], radius=2 * s, fill=opaque((30, 30, 34)))
            cd.rounded_rectangle([2 * s, 2 * s, cw, ch], radius=1.5 * s, fill=opaque(shade))
            # A pip in darker grey near the top corner.
            px, py = 4.5 * s, 5.5 * s
            pr = 1.6 * s
            cd.polygon([(px, py - pr), (px + pr, py), (px, py + pr), (px - pr, py)], fill=opaque((90, 92, 100)))
            rot = card.rotate(-ang, resample=Image.Resampling.BICUBIC, expand=True)
            # Rotate about the card's bottom centre, which sits on the pivot.
            rad = math.radians(ang)
            off = ch * 0.45
            cx = pivot[0] + math.sin(rad) * off
            cy = pivot[1] - math.cos(rad) * off
            img.alpha_composite(rot, (round(cx - rot.width / 2), round(cy - rot.height / 2)))

    img = supersample(n, n, 8, paint)
    return img.filter(ImageFilter.UnsharpMask(radius=1, percent=40, threshold=2))


def generate(preview_dir) -> None:
    app = app_icon(32, rounded=False).convert("RGB")
    save_png(app, "icons/app.png")
    save_preview(app.convert("RGBA"), preview_dir, "icons_app.png", 8)
    diag = diag_icon().convert("RGB")
    save_png(diag, "icons/diag.png")
    save_preview(diag.convert("RGBA"), preview_dir, "icons_diag.png", 8)
    for n in HICOLOR:
        img = app_icon(n, rounded=True)
        save_png(img, f"icons/hicolor/{n}/road-recorder.png")
        save_preview(img, preview_dir, f"icons_hicolor_{n}.png", max(1, 256 // n))

"""The clear confirmation: night scene with a heading and the yes / no buttons."""
from __future__ import annotations

import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter

import hd
from common import LAYOUT, cjk, new, save_gif, save_preview, text_centered, vgradient
from figures import BLACK, WHITE, mix, opaque, round_mask, supersample

W, H = 154, 110
HEADING = "确定清除记录？"
BUTTONS = [(*LAYOUT.kConfirmYes[:2], "是"), (*LAYOUT.kConfirmNo[:2], "否")]
BW, BH = LAYOUT.kConfirmYes[2:]
SKY_TOP, SKY_BOTTOM = (6, 10, 34), (20, 40, 70)
GOLD_LIGHT, GOLD, GOLD_DARK = (255, 232, 140), (222, 168, 48), (120, 78, 14)
PLATES = {  # face top, face bottom, rim
    "dark": ((70, 74, 92), (22, 24, 34), (150, 156, 176)),
    "yes": ((90, 160, 255), (20, 70, 200), (190, 220, 255)),
    "no": ((255, 110, 100), (190, 20, 20), (255, 200, 190)),
}


def lights() -> Image.Image:
    """Blurred city lights in blues and greens; fixed seed keeps the output stable."""
    rng = random.Random(7)
    layer = new(W, H)
    d = ImageDraw.Draw(layer)
    hues = [(60, 140, 255), (40, 200, 255), (60, 220, 140), (120, 255, 170), (90, 110, 255)]
    for _ in range(55):
        x, y = rng.uniform(-4, W + 4), rng.uniform(20, 92)
        r = rng.uniform(2.0, 7.5)
        c = rng.choice(hues)
        a = rng.randint(90, 210)
        d.ellipse([x - r, y - r, x + r, y + r], fill=c + (a,))
    return layer.filter(ImageFilter.GaussianBlur(2.2))


DOMES = [(20, 14, 9), (58, 10, 7), (98, 17, 11), (136, 12, 8)]  # centre x, radius, spire


def domes() -> Image.Image:
    """Golden onion domes along the bottom, lit from the upper left."""
    def shapes(img, d, s):
        for cx, r, spire in DOMES:
            cx, r, spire, base = cx * s, r * s, spire * s, H * s
            top = base - 2.3 * r
            d.rectangle([cx - r * 0.78, base - r * 0.8, cx + r * 0.78, base], fill=opaque(GOLD_DARK))
            d.ellipse([cx - r, top + r * 0.25, cx + r, base - r * 0.55], fill=opaque(GOLD))
            d.polygon([(cx, top - spire), (cx - r * 0.3, top + r * 0.45), (cx + r * 0.3, top + r * 0.45)],
                      fill=opaque(GOLD))
            # Lit windows in the drum.
            for k in (-1, 0, 1):
                wx = cx + k * r * 0.45
                d.rectangle([wx - 0.8 * s, base - r * 0.45, wx + 0.8 * s, base - r * 0.15],
                            fill=opaque((255, 220, 120)))

    body = supersample(W, H, 4, shapes)
    # Soft glints and shade, kept inside the dome shapes.
    glow = new(W, H)
    g = ImageDraw.Draw(glow)
    for cx, r, _ in DOMES:
        top = H - 2.3 * r
        g.ellipse([cx - r * 0.7, top + r * 0.4, cx - r * 0.05, top + r * 1.0], fill=opaque(GOLD_LIGHT))
        g.ellipse([cx + r * 0.3, top + r * 0.6, cx + r * 1.1, H - r * 0.5], fill=opaque(GOLD_DARK, 160))
    glow = glow.filter(ImageFilter.GaussianBlur(1.6))
    glow.putalpha(ImageChops.multiply(glow.getchannel("A"), body.getchannel("A")))
    hd.alpha_composite(body, glow)
    return body


def plate(style: str, text: str) -> Image.Image:
    top, bottom, rim = PLATES[style]
    img = new(BW, BH)
    hd.alpha_composite(img, vgradient(BW, BH, top, bottom))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, BW - 1, BH - 1], radius=4, outline=opaque(mix(bottom, BLACK, 0.5)))
    d.line([(3, 1), (BW - 4, 1)], fill=opaque(rim))
    text_centered(d, (1, 1, BW + 1, BH + 1), text, cjk(14), opaque(mix(bottom, BLACK, 0.6)))
    text_centered(d, (0, 0, BW, BH), text, cjk(14), opaque(WHITE))
    img.putalpha(round_mask(BW, BH, 4))
    return img


def background() -> Image.Image:
    img = vgradient(W, H, SKY_TOP, SKY_BOTTOM)
    hd.alpha_composite(img, lights())
    hd.alpha_composite(img, domes())
    # Darker band behind the heading so it reads over the lights.
    band = vgradient(W, 28, (0, 0, 0), (0, 0, 0))
    band.putalpha(Image.linear_gradient("L").resize((1, 28)).transpose(Image.Transpose.FLIP_TOP_BOTTOM)
                  .point(lambda a: a * 3 // 5).resize((W, 28)))
    hd.alpha_composite(img, band)
    d = ImageDraw.Draw(img)
    text_centered(d, (1, 4, W + 1, 27), HEADING, cjk(16), opaque(BLACK))
    text_centered(d, (0, 3, W, 26), HEADING, cjk(16), opaque((255, 236, 160)))
    for x, y, text in BUTTONS:
        hd.alpha_composite(img, plate("dark", text), (x, y))
    # The scene has no transparency: flatten any soft edge onto the sky.
    flat = Image.new("RGBA", (W, H), opaque(SKY_BOTTOM))
    hd.alpha_composite(flat, img)
    return flat


def generate(preview_dir) -> None:
    pictures = {"confirm/background.gif": background(),
                "confirm/hover0.gif": plate("yes", "是"), "confirm/hover1.gif": plate("no", "否")}
    for rel, img in pictures.items():
        save_gif(img, rel)
        save_preview(img, preview_dir, rel.replace("/", "_").replace(".gif", ".png"), 4)
    if preview_dir:
        lit = pictures["confirm/background.gif"].copy()
        lit.alpha_composite(pictures["confirm/hover0.gif"], (8, 33))
        lit.alpha_composite(pictures["confirm/hover1.gif"], (40, 33))
        save_preview(lit, preview_dir, "confirm_lit.png", 4)

"""The board's numbers (miss counts and hit totals) as ready lettering: white ink
on a clear ground, one cell-sized box per number, a row per style. The board
tints a box with the caption's colour, so a spin draws no text and needs no
font: the first spin after start pays no font set-up."""
from __future__ import annotations

from PIL import Image, ImageDraw, ImageFont

from common import LAYOUT, save_png, save_preview

REGULAR = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
CELL_W, CELL_H = LAYOUT.kBoardCellSize
# In the board's order: the cells (8 pt), the last row (9 pt), the footer (9 pt bold),
# at 96 dots per inch; whole pixels, as the fonts' hinting draws them.
STYLES = [(REGULAR, 11), (REGULAR, 12), (BOLD, 12)]
assert len(STYLES) == LAYOUT.kBoardCaptionStyles
LARGEST = LAYOUT.kBoardLargestCaption  # a miss count or a hit total never passes the 46 rows


def draw() -> Image.Image:
    ink = Image.new("L", (CELL_W * (LARGEST + 1), CELL_H * len(STYLES)), 0)
    d = ImageDraw.Draw(ink)
    d.fontmode = "L"
    for row, (path, size) in enumerate(STYLES):
        font = ImageFont.truetype(path, size)
        ascent, descent = font.getmetrics()
        for number in range(1, LARGEST + 1):  # 0 is no caption
            text = str(number)
            # Centred as a line of text is: its advance across, its ascent and descent down.
            x = number * CELL_W + round((CELL_W - font.getlength(text)) / 2)
            y = row * CELL_H + round((CELL_H - (ascent + descent)) / 2) + ascent
            d.text((x, y), text, font=font, fill=255, anchor="ls")
    img = Image.new("RGBA", ink.size, (255, 255, 255, 0))
    img.putalpha(ink)
    return img


def generate(preview_dir) -> None:
    img = draw()
    save_png(img, "board/captions.png")
    save_preview(img, preview_dir, "board_captions.png", 4)

"""The road board: panel with the cell grid, and the board's cell pictures."""
from __future__ import annotations

from PIL import Image, ImageDraw

import hd
from common import LAYOUT, cjk, new, save_gif, save_preview, text_centered, vgradient
from figures import (BLACK, METAL_DARK, METAL_LIGHT, METAL_MID, METAL_SHADOW, WHITE,
                     animal_tile, clip, metal_h, metal_v, opaque, round_mask,
                     supersample)

W, H = 242, 749
PANEL_H = 719
COLUMNS = list(LAYOUT.kBoardColumnX[1:])
ROWS = [LAYOUT.kBoardFirstRowY + LAYOUT.kBoardRowPitch * r for r in range(46)]
FOOTER_Y = LAYOUT.kBoardFooterY
CELL_W, CELL_H = LAYOUT.kBoardCellSize
GRID = (215, 214, 213)  # the lines between cells
LILAC = (223, 209, 228)
LIGHT_BAR = (226, 228, 234)
DARK_BAR = (74, 76, 90)
GRID_TOP = ROWS[0] - 1  # first and last horizontal line
GRID_BOTTOM = GRID_TOP + LAYOUT.kBoardRowPitch * 46
BAND_TOP, BAND_BOTTOM = GRID_BOTTOM + 1, FOOTER_Y + CELL_H  # lilac band rows
GRIP = (201, 719, 229, 742)  # inclusive


def cell_rects():
    for y in ROWS + [FOOTER_Y]:
        for x in COLUMNS:
            yield x, y


def draw_panel() -> Image.Image:
    img = new(W, H)
    panel = metal_h(W, PANEL_H)  # side frames: metal lit from the left
    d = ImageDraw.Draw(panel)
    left, right = COLUMNS[0] - 1, COLUMNS[-1] + CELL_W  # outer grid lines
    # Grid area: grey lines, the cells are punched out white below.
    d.rectangle([left, GRID_TOP, right, GRID_BOTTOM], fill=opaque(GRID))
    # Footer band.
    d.rectangle([left, BAND_TOP, right, BAND_BOTTOM], fill=opaque(LILAC))
    # Group bars run the full height of grid and band.
    bar1 = (COLUMNS[3] + CELL_W + 1, COLUMNS[4] - 1)  # 4 px after column 4
    bar2 = (COLUMNS[7] + CELL_W + 1, COLUMNS[8] - 1)  # 5 px after column 8
    d.rectangle([bar1[0], GRID_TOP, bar1[1], BAND_BOTTOM], fill=opaque(LIGHT_BAR))
    d.line([(bar1[1], GRID_TOP), (bar1[1], BAND_BOTTOM)], fill=opaque((196, 198, 206)))
    d.rectangle([bar2[0], GRID_TOP, bar2[1], BAND_BOTTOM], fill=opaque(DARK_BAR))
    d.line([(bar2[0], GRID_TOP), (bar2[0], BAND_BOTTOM)], fill=opaque((110, 112, 128)))
    d.line([(bar2[1], GRID_TOP), (bar2[1], BAND_BOTTOM)], fill=opaque((48, 50, 60)))
    for x, y in cell_rects():
        d.rectangle([x, y, x + CELL_W - 1, y + CELL_H - 1], fill=opaque(WHITE))
    # Top and bottom bars: metal lit from above, with a dark seam to the grid.
    top = metal_v(W, GRID_TOP)
    hd.paste(panel, top, (0, 0))
    bottom_h = PANEL_H - BAND_BOTTOM - 1
    hd.paste(panel, metal_v(W, bottom_h), (0, BAND_BOTTOM + 1))
    # Inner edges of the side frames: a shadow line makes the grid look set in.
    d.line([(left - 1, GRID_TOP), (left - 1, BAND_BOTTOM)], fill=opaque(METAL_SHADOW))
    d.line([(right + 1, GRID_TOP), (right + 1, BAND_BOTTOM)], fill=opaque(METAL_LIGHT))
    d.line([(left - 1, GRID_TOP - 1), (right + 1, GRID_TOP - 1)], fill=opaque(METAL_DARK))
    d.line([(left - 1, BAND_BOTTOM + 1), (right + 1, BAND_BOTTOM + 1)], fill=opaque(METAL_LIGHT))
    # Black rim with rounded corners, transparent outside.
    mask = round_mask(W, PANEL_H, 4)
    rim = new(W, PANEL_H)
    ImageDraw.Draw(rim).rounded_rectangle([0, 0, W - 1, PANEL_H - 1], radius=4, outline=opaque(BLACK))
    hd.alpha_composite(panel, rim)
    # Cut away what lies outside the rounded rim.
    panel = clip(panel, mask)
    hd.alpha_composite(img, panel)
    hd.alpha_composite(img, draw_grip(), (GRIP[0], GRIP[1]))
    return img


def draw_grip() -> Image.Image:
    gw, gh = GRIP[2] - GRIP[0] + 1, GRIP[3] - GRIP[1] + 1

    def paint(img, d, s):
        cx, cy = gw * s / 2, gh * s / 2
        dia = [(cx, 0), (gw * s - 1, cy), (cx, gh * s - 1), (0, cy)]
        d.polygon(dia, fill=opaque(BLACK))
        inset = 1.3 * s
        inner = [(cx, inset * 1.2), (gw * s - 1 - inset * 1.2, cy), (cx, gh * s - 1 - inset * 1.2),
                 (inset * 1.2, cy)]
        d.polygon(inner, fill=opaque(METAL_MID))
        # Lit upper-left faces.
        d.polygon([inner[3], inner[0], (cx, cy)], fill=opaque(METAL_LIGHT))
        d.polygon([inner[0], inner[1], (cx, cy)], fill=opaque((206, 208, 216)))
        d.polygon([inner[2], inner[3], (cx, cy)], fill=opaque((150, 154, 164)))
        # Four-way arrow.
        ax, ay = 8.0 * s, 7.0 * s  # arm lengths
        t = 0.9 * s  # half shaft width
        head = 2.6 * s
        hl = 3.2 * s
        col = opaque((30, 32, 40))
        d.rectangle([cx - ax + hl, cy - t, cx + ax - hl, cy + t], fill=col)
        d.rectangle([cx - t, cy - ay + hl, cx + t, cy + ay - hl], fill=col)
        d.polygon([(cx - ax, cy), (cx - ax + hl, cy - head), (cx - ax + hl, cy + head)], fill=col)
        d.polygon([(cx + ax, cy), (cx + ax - hl, cy - head), (cx + ax - hl, cy + head)], fill=col)
        d.polygon([(cx, cy - ay), (cx - head, cy - ay + hl), (cx + head, cy - ay + hl)], fill=col)
        d.polygon([(cx, cy + ay), (cx - head, cy + ay - hl), (cx + head, cy + ay - hl)], fill=col)

    return supersample(gw, gh, 8, paint)


def draw_tick() -> Image.Image:
    img = new(20, 10)
    d = ImageDraw.Draw(img)
    red, dark = opaque((226, 16, 16)), opaque((150, 0, 0))
    # Two-pixel strokes drawn pixel by pixel: short arm down-right, long arm up-right.
    for i in range(4):
        d.point([(5 + i, 4 + i), (5 + i, 5 + i)], fill=red)
        d.point([(6 + i, 4 + i)], fill=red)
    for i in range(8):
        x, y = 9 + i, 7 - i
        d.point([(x, y), (x, y + 1), (x + 1, y)], fill=red)
    d.point([(8, 8), (9, 8)], fill=dark)
    return img


GROUP_TILES = {
    9: ("禽", (244, 150, 28), (206, 100, 10)),
    10: ("24", (52, 176, 72), (22, 124, 44)),
    11: ("兽", (120, 98, 226), (78, 58, 176)),
}


def draw_group_tile(kind: int) -> Image.Image:
    text, top, bottom = GROUP_TILES[kind]
    tile = vgradient(CELL_W, CELL_H, top, bottom)
    d = ImageDraw.Draw(tile)
    text_centered(d, (0, 0, CELL_W, CELL_H), text, cjk(12), opaque(WHITE), smooth=False)
    return clip(tile, round_mask(CELL_W, CELL_H, 3))


def generate(preview_dir) -> None:
    pictures = {"board/background.gif": draw_panel(), "board/pc0.gif": draw_tick()}
    for kind in range(1, 9):
        pictures[f"board/pc{kind}.gif"] = animal_tile(kind, CELL_W, CELL_H)
    for kind in GROUP_TILES:
        pictures[f"board/pc{kind}.gif"] = draw_group_tile(kind)
    for rel, img in pictures.items():
        save_gif(img, rel)
        save_preview(img, preview_dir, rel.replace("/", "_").replace(".gif", ".png"),
                     2 if img.width > 100 else 8)
    if preview_dir:
        sheet = new(CELL_W * 12 + 24, CELL_H + 4, opaque(WHITE))
        for k in range(12):
            sheet.alpha_composite(pictures[f"board/pc{k}.gif"], (2 + k * (CELL_W + 2), 2))
        save_preview(sheet, preview_dir, "board_cells.png", 8)

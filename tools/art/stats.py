"""The statistics window: a metal-framed panel with period plates, two tables of
eleven rows, a legend and notice line, and the streak chart's grid."""
from __future__ import annotations

from PIL import ImageDraw

import hd
from common import LAYOUT, save_gif, save_preview
from figures import METAL_DARK, METAL_LIGHT, METAL_SHADOW, WHITE, framed, metal_h, metal_v, opaque

W, H = 530, 642
# The places the window paints into and takes presses on (src/windows/layout.h).
L = LAYOUT
TITLE = (L.kStatisticsTitle[1], L.kStatisticsTitle[1] + L.kStatisticsTitle[3] - 1)  # title strip rows, inclusive
PERIOD_LEFT, CONTROL_TOP, PERIOD_W, CONTROL_H = L.kStatisticsFirstPeriod
PERIOD_STEP, PERIODS = L.kStatisticsPeriodStep, L.kStatisticsPeriods
# Plates beside the periods: left, width (on the periods' row and of their height).
SIM_TOGGLE = (L.kStatisticsSimulatedToggle[0], L.kStatisticsSimulatedToggle[2])
OPENERS = [(r[0], r[2]) for r in (L.kStatisticsHistoryPlate, L.kStatisticsWatcherPlate)]  # 历史 and 看屏
TABLE_LEFT, NAME_W = L.kStatisticsTableLeft, L.kStatisticsNameWidth
# A grid column per statistic, as wide as the window's column table reads it.
STAT_WIDTHS = list(L.kStatisticsColumnWidths)
STAT_LEFTS = [TABLE_LEFT + NAME_W + sum(STAT_WIDTHS[:i]) for i in range(len(STAT_WIDTHS))]
TABLE_RIGHT = TABLE_LEFT + NAME_W + sum(STAT_WIDTHS) - 1
assert TABLE_RIGHT < W - 6, "the statistics' columns run past the window's frame"
BLOCK_TOPS = L.kStatisticsTableTop
LEGEND = L.kStatisticsLegend  # left, top, width, height
NOTICE = L.kStatisticsNotice
CHART_BAR = L.kStatisticsChartBar
CHART_TOP, CELL = L.kStatisticsChartTop, L.kStatisticsChartCell
CHART_COLUMNS, CHART_ROWS = L.kStatisticsChartColumns, L.kStatisticsChartRows
SCOPE_H, HEADER_H, ROW_H = L.kStatisticsScopeHeight, L.kStatisticsHeaderHeight, L.kStatisticsRowHeight
ROWS = 11  # a row per column of the road
GRID = (215, 214, 213)
LILAC = (223, 209, 228)
DARK_BAR = (74, 76, 90)
GROUP_TINT = {9: (252, 236, 214), 10: (220, 240, 222), 11: (230, 224, 250)}  # birds, shark, beasts rows


def block_bottom(top: int) -> int:
    return top + SCOPE_H + HEADER_H + ROW_H * ROWS - 1


def draw_block(d: ImageDraw.ImageDraw, top: int) -> None:
    left, right, bottom = TABLE_LEFT, TABLE_RIGHT, block_bottom(top)
    # Set-in edge: dark above and left, light below and right, as on the board.
    d.line([(left - 1, top - 1), (right + 1, top - 1)], fill=opaque(METAL_DARK))
    d.line([(left - 1, top - 1), (left - 1, bottom + 1)], fill=opaque(METAL_SHADOW))
    d.line([(right + 1, top), (right + 1, bottom + 1)], fill=opaque(METAL_LIGHT))
    d.line([(left - 1, bottom + 1), (right + 1, bottom + 1)], fill=opaque(METAL_LIGHT))
    d.rectangle([left, top, right, top + SCOPE_H - 1], fill=opaque(DARK_BAR))
    header_top = top + SCOPE_H
    d.rectangle([left, header_top, right, header_top + HEADER_H - 1], fill=opaque(LILAC))
    rows_top = header_top + HEADER_H
    for r in range(ROWS):
        y0 = rows_top + r * ROW_H
        column = r + 1
        fill = GROUP_TINT.get(column, WHITE)
        d.rectangle([left, y0, right, y0 + ROW_H - 1], fill=opaque(fill))
        d.line([(left, y0 + ROW_H - 1), (right, y0 + ROW_H - 1)], fill=opaque(GRID))
    # Birds and beasts sit apart: a stronger line under eagle and rabbit.
    for r in (4, 8):
        y = rows_top + r * ROW_H - 1
        d.line([(left, y), (right, y)], fill=opaque((150, 152, 164)))
    for x in [STAT_LEFTS[0]] + [l + w for l, w in zip(STAT_LEFTS, STAT_WIDTHS)]:
        d.line([(x - 1, header_top), (x - 1, bottom)], fill=opaque(GRID))


def plate(d: ImageDraw.ImageDraw, left: int, top: int, w: int, h: int) -> None:
    """A raised plate: light above and left, dark below and right."""
    d.rectangle([left, top, left + w - 1, top + h - 1], fill=opaque(LILAC))
    d.line([(left, top), (left + w - 1, top)], fill=opaque(METAL_LIGHT))
    d.line([(left, top), (left, top + h - 1)], fill=opaque(METAL_LIGHT))
    d.line([(left, top + h - 1), (left + w - 1, top + h - 1)], fill=opaque(METAL_SHADOW))
    d.line([(left + w - 1, top), (left + w - 1, top + h - 1)], fill=opaque(METAL_SHADOW))


def sunken(d: ImageDraw.ImageDraw, left: int, top: int, w: int, h: int, fill) -> None:
    d.rectangle([left, top, left + w - 1, top + h - 1], fill=opaque(fill))
    d.line([(left - 1, top - 1), (left + w, top - 1)], fill=opaque(METAL_DARK))
    d.line([(left - 1, top - 1), (left - 1, top + h)], fill=opaque(METAL_SHADOW))
    d.line([(left - 1, top + h), (left + w, top + h)], fill=opaque(METAL_LIGHT))
    d.line([(left + w, top), (left + w, top + h)], fill=opaque(METAL_LIGHT))


def draw_chart(d: ImageDraw.ImageDraw) -> None:
    left, top, w, h = CHART_BAR
    d.rectangle([left, top, left + w - 1, top + h - 1], fill=opaque(DARK_BAR))
    grid_w, grid_h = CHART_COLUMNS * CELL, CHART_ROWS * CELL
    sunken(d, left, CHART_TOP, grid_w, grid_h, WHITE)
    for c in range(1, CHART_COLUMNS):
        x = left + c * CELL - 1
        d.line([(x, CHART_TOP), (x, CHART_TOP + grid_h - 1)], fill=opaque(GRID))
    for r in range(1, CHART_ROWS):
        y = CHART_TOP + r * CELL - 1
        d.line([(left, y), (left + grid_w - 1, y)], fill=opaque(GRID))


def draw_panel():
    panel = metal_h(W, H)
    title = metal_v(W - 12, TITLE[1] - TITLE[0] + 1)
    hd.paste(panel, title, (6, TITLE[0]))
    d = ImageDraw.Draw(panel)
    d.line([(6, TITLE[1] + 1), (W - 7, TITLE[1] + 1)], fill=opaque(METAL_SHADOW))
    for i in range(PERIODS):
        plate(d, PERIOD_LEFT + i * PERIOD_STEP, CONTROL_TOP, PERIOD_W, CONTROL_H)
    plate(d, SIM_TOGGLE[0], CONTROL_TOP, SIM_TOGGLE[1], CONTROL_H)
    for left, w in OPENERS:
        plate(d, left, CONTROL_TOP, w, CONTROL_H)
    plate(d, *L.kStatisticsSettingsPlate)  # 设置, in the title strip
    for top in BLOCK_TOPS:
        draw_block(d, top)
    sunken(d, *LEGEND, (246, 244, 240))
    sunken(d, *NOTICE, (250, 248, 236))
    draw_chart(d)
    return framed(panel)


def generate(preview_dir) -> None:
    img = draw_panel()
    save_gif(img, "stats/background.gif")
    save_preview(img, preview_dir, "stats_background.png", 2)

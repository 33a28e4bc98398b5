"""Help page: parchment in an ornate frame with the usage notes, a box with two
link lines, a drawn close button and a settings button; plus the two highlighted link lines."""
import os

import numpy as np
from PIL import Image, ImageDraw

import hd
from common import LAYOUT, cjk, new, paste_centered, preview, save_gif, text_centered
from figures import STYLE, assert_opaque, button, figure, opaque, parchment, wrap

W, H = 242, 713
FRAME = 9                      # width of the ornate frame
TEXT_X0, TEXT_X1 = 20, 222     # body text column
LINE_H = 18
LINKS = [LAYOUT.kHelpGuide[:2], LAYOUT.kHelpAbout[:2]]  # link line origins
LINK_W, LINK_H = LAYOUT.kHelpGuide[2], LAYOUT.kHelpGuide[3] - 1  # the hover picture is a row shorter than the link
BOX = (33, 566, 208, 646)      # the invitation box, inclusive corners
CLOSE = LAYOUT.kHelpClose       # drawn close button x, y, w, h
SETTINGS = LAYOUT.kHelpSettings  # the settings button beside it

HEADING = "记路器使用说明"
PARAGRAPHS = [
    "　　游戏画面上只留着一行十来局的开奖记录，哪些动物在连出、大倍数的结果已经出了几次，"
    "都很难看清楚。记路器替你记下最近的46局，每一局可以用颜色、遗漏次数或图标来显示，"
    "并统计每种结果出现的次数，让你更快地决定押注。记路器还能模拟游戏自动开奖，方便研究走势。",
    "　　记录靠手动输入：每开出一局，在输入条上点一下开出的动物（鲨鱼在输入条下方）；"
    "点错了，按“输错”就能删掉刚才那一条。按F2可让记路器看屏自动记录。",
    "　　右侧工具条从上到下是关闭、最小、帮助、模拟、清除、标准、颜色、图标、遗漏和机选。"
    "按住记路器的边框可以拖动它。每局自动存进历史：Ctrl+R恢复上次路单，"
    "Ctrl+Shift+C复制整场CSV，Ctrl+H看历史：分台名、记备注、导入CSV。",
    "　　按合计行或F1看统计和遗漏几率，少见的遗漏在路单左边亮灯。"
    "在游戏里按Ctrl+Alt+1～8、0录入，Ctrl+Alt+Z输错。",
]
CONTACT = "联系：在项目的问题列表中留言"
INVITE = "更多说明与新版本，请看："
LINK_CAPTIONS = ["使用指南（本机）", "关于记路器（本机）"]


def frame(img):
    """Orange and brown frame with a bead pattern and rosettes in the corners."""
    d = ImageDraw.Draw(img)
    brown, dark = opaque(STYLE["brown"]), opaque(STYLE["brown_dark"])
    d.rectangle([0, 0, W - 1, H - 1], outline=dark)
    bands = [STYLE["orange_dark"], STYLE["orange"], STYLE["orange_light"], STYLE["orange"],
             STYLE["orange"], STYLE["orange_dark"], STYLE["brown"]]
    for i, c in enumerate(bands, 1):
        d.rectangle([i, i, W - 1 - i, H - 1 - i], outline=opaque(c))
    d.rectangle([FRAME - 1, FRAME - 1, W - FRAME, H - FRAME], outline=dark)
    # beads along the band, every 8 pixels, skipping the corners
    mid = 4
    for x in range(20, W - 20, 8):
        for y in (mid, H - 1 - mid):
            d.rectangle([x - 1, y - 1, x + 1, y + 1], fill=brown)
            d.point((x, y), fill=opaque(STYLE["orange_light"]))
    for y in range(20, H - 20, 8):
        for x in (mid, W - 1 - mid):
            d.rectangle([x - 1, y - 1, x + 1, y + 1], fill=brown)
            d.point((x, y), fill=opaque(STYLE["orange_light"]))
    for cx, cy in ((9, 9), (W - 10, 9), (9, H - 10), (W - 10, H - 10)):
        rosette(d, cx, cy)


def rosette(d, cx, cy):
    """A brown disc with eight orange petals and a gold centre."""
    d.ellipse([cx - 9, cy - 9, cx + 9, cy + 9], fill=opaque(STYLE["brown_dark"]))
    for a in np.linspace(0, 2 * np.pi, 8, endpoint=False):
        px, py = cx + 5 * np.cos(a), cy + 5 * np.sin(a)
        d.ellipse([px - 2.6, py - 2.6, px + 2.6, py + 2.6], fill=opaque(STYLE["orange"]))
    d.ellipse([cx - 3, cy - 3, cx + 3, cy + 3], fill=opaque(STYLE["gold"]))
    d.ellipse([cx - 1, cy - 1, cx + 1, cy + 1], fill=opaque(STYLE["orange_dark"]))


def rule(d, y):
    """A thin brown rule with a diamond in the middle, under the heading."""
    cx = W // 2
    d.line([(30, y), (W - 31, y)], fill=opaque(STYLE["brown"]))
    d.polygon([(cx - 5, y), (cx, y - 4), (cx + 5, y), (cx, y + 4)], fill=opaque(STYLE["orange"]),
              outline=opaque(STYLE["brown"]))


def link_line(img, x, y, caption, ink, ground=None):
    """One link line at (x, y): a small triangle bullet and the underlined caption."""
    d = ImageDraw.Draw(img)
    if ground:
        d.rectangle([x, y, x + LINK_W - 1, y + LINK_H - 1], fill=opaque(ground))
    font = cjk(12, False)
    by = y + 10
    d.polygon([(x + 4, by - 4), (x + 8, by), (x + 4, by + 4)], fill=opaque(ink))
    d.fontmode = "L"
    tx = x + 12
    l, t, r, b = d.textbbox((0, 0), caption, font=font)
    ty = y + (LINK_H - (b - t)) // 2 - t
    hd.text(d, (tx, ty), caption, font=font, fill=opaque(ink))
    d.line([(tx, y + 17), (tx + r - l, y + 17)], fill=opaque(ink))


def draw_background():
    img = parchment(W, H, seed=5)
    frame(img)
    d = ImageDraw.Draw(img)
    text_centered(d, (0, 17, W, 41), HEADING, cjk(17, True), opaque(STYLE["ink_red"]))
    rule(d, 47)
    font = cjk(12, False)
    ink = opaque(STYLE["ink_blue"])
    d.fontmode = "L"
    y = 58
    for para in PARAGRAPHS:
        for line in wrap(d, para, font, TEXT_X1 - TEXT_X0):
            hd.text(d, (TEXT_X0, y), line, font=font, fill=ink)
            y += LINE_H
        y += 6
    hd.text(d, (TEXT_X0, y + 2), CONTACT, font=font, fill=opaque(STYLE["ink_red"]))
    text_end = y + LINE_H + 2
    # the eight animals in a row as a divider between the notes and the box
    row_y = (text_end + BOX[1]) // 2 - 10
    for k, kind in enumerate(range(1, 9)):
        cx = 25 + k * 27
        paste_centered(img, figure(kind, 22, 20, soft=True), (cx - 11, row_y, cx + 11, row_y + 20))
    # invitation box: double brown line on a lighter, warmer ground
    x0, y0, x1, y1 = BOX
    d.rectangle(BOX, fill=(252, 242, 214, 255), outline=opaque(STYLE["brown"]))
    d.rectangle([x0 + 2, y0 + 2, x1 - 2, y1 - 2], outline=opaque(STYLE["orange"]))
    text_centered(d, (x0, y0 + 6, x1 + 1, y0 + 24), INVITE, cjk(12, True), opaque(STYLE["brown"]))
    for (lx, ly), caption in zip(LINKS, LINK_CAPTIONS):
        link_line(img, lx, ly, caption, STYLE["ink_blue"])
    button(img, CLOSE, "关闭", size=14)
    button(img, SETTINGS, "设置", size=14)
    return img, text_end


def draw_link(caption):
    img = new(LINK_W, LINK_H)
    link_line(img, 0, 0, caption, (214, 88, 0), ground=(255, 240, 200))
    return img


def generate(preview_dir):
    bg, text_end = draw_background()
    if text_end > BOX[1] - 26:
        raise SystemExit(f"help text runs to y {text_end}, into the link box")
    pictures = {"help/background.gif": bg,
                "help/link1.gif": draw_link(LINK_CAPTIONS[0]),
                "help/link2.gif": draw_link(LINK_CAPTIONS[1])}
    for name, img in pictures.items():
        assert_opaque(img, name)
        path = save_gif(img, name)
        if preview_dir:
            preview(Image.open(path).convert("RGBA"), os.path.join(preview_dir, name.replace("/", "_") + ".png"),
                    2 if name.endswith("background.gif") else 4)
    if preview_dir:
        shown = bg.copy()
        shown.alpha_composite(pictures["help/link1.gif"], LINKS[0])
        preview(shown.crop((0, 540, W, H)), os.path.join(preview_dir, "help_hover.png"), 4)

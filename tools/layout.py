"""The window layout numbers, read from src/windows/layout.h.

The header is the one copy of where windows sit and where their buttons are;
the end-to-end tests (and any tool) read it here instead of copying numbers.

    import layout
    L = layout.load()
    L.kPadShark          # (x, y, w, h)
    L.kBoardColumnX[3]   # 47
    L.Hide               # 2, a toolbar button
    L.window_origin("Pad", 1024)   # (364, 650) on a 1024-wide screen
    L.cell_rect(1, 3)    # (47, 6, 19, 14): row 1, column 3 of the board
    L.window_size("Pad") # (374, 67), from the pad's picture
    L.fit_scale(800, 600)            # 0.80...: the layout drawn smaller to fit
    L.window_origin("Pad", 800, L.fit_scale(800, 600))   # (272, 521)
"""

import math
import os
import re
import types

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "windows", "layout.h")
ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
# A window's size is its background picture's (1x).
_PICTURE_FOLDER = {"Board": "board", "Pad": "pad", "Toolbar": "toolbar", "Confirm": "confirm",
                   "Simulator": "sim", "Pick": "pick", "Badge": "badge", "Help": "help",
                   "Statistics": "stats", "History": "history", "Watch": "watch", "Alerts": "alerts",
                   "Settings": "settings", "Across": "across"}

_BRACED = re.compile(r"constexpr\s+(QPoint|QRect|QSize|std::array<int,\s*\d+>)\s+(k\w+)\{([^}]*)\};")
_SCALAR = re.compile(r"constexpr\s+int\s+(k\w+)\s*=\s*(-?\d+);")
_ENUM = re.compile(r"enum\s+\w+\s*\{([^}]*)\};", re.S)
_MEMBER = re.compile(r"(\w+)\s*=\s*(-?\d+)")


def parse(text: str) -> dict:
    """Every constant and enum member of the header, by its C++ name."""
    text = re.sub(r"//[^\n]*", "", text)
    values = {}
    for _type, name, body in _BRACED.findall(text):
        values[name] = tuple(int(v) for v in body.split(","))
    for name, value in _SCALAR.findall(text):
        values[name] = int(value)
    for body in _ENUM.findall(text):
        for name, value in _MEMBER.findall(body):
            values[name] = int(value)
    return values


def load(path: str = HEADER) -> types.SimpleNamespace:
    with open(path, encoding="utf-8") as f:
        values = parse(f.read())
    if not values:
        raise ValueError(f"no layout constants in {path}")
    ns = types.SimpleNamespace(**values)

    def scaled(length: int, scale: float = 1.0) -> int:
        """Layout pixels at a layout scale, rounded as the program does."""
        return math.floor(length * scale + 0.5)

    def scaled_rect(rect, scale: float = 1.0):
        """An (x, y, w, h) of layout pixels at a scale, by its edges."""
        x, y, w, h = rect
        left, top = scaled(x, scale), scaled(y, scale)
        return left, top, scaled(x + w, scale) - left, scaled(y + h, scale) - top

    ns.scaled = scaled
    ns.scaled_rect = scaled_rect
    ns.board_left = lambda screen_width, scale=1.0: screen_width - scaled(300, scale)

    def layout_extent():
        """How far the layout reaches from the screen's top right corner: (left, down)."""
        board = window_size("Board")[1] + ns.kBoardFromLeft[1]
        pad = window_size("Pad")[1] + ns.kPadFromLeft[1]
        toolbar = window_size("Toolbar")[1] + ns.kBoardFromLeft[1] + ns.kToolbarFromBoard[1]
        return 300 - min(ns.kPadFromLeft[0], ns.kBoardFromLeft[0]), max(board, pad, toolbar)

    def fit_scale(available_width: int, available_height: int) -> float:
        """The factor every window is drawn at on a screen with this much room (logical pixels)."""
        left, down = layout_extent()
        return min(1.0, available_width / left, available_height / down)

    ns.layout_extent = layout_extent
    ns.fit_scale = fit_scale

    def window_origin(window: str, screen_width: int, scale: float = 1.0):
        """Home place of a window ("Board", "Pad", "Confirm", ...) on a screen this wide,
        at a layout scale."""
        left = ns.board_left(screen_width, scale)
        if window == "Toolbar":
            bx, by = window_origin("Board", screen_width, scale)
            return bx + scaled(ns.kToolbarFromBoard[0], scale), by + scaled(ns.kToolbarFromBoard[1], scale)
        if window in ("Statistics", "History", "Watch", "Settings", "Across"):
            dx, y = values[f"k{window}FromLeft"]
            return max(0, left + scaled(dx, scale)), scaled(y, scale)  # never past the screen's left edge
        dx, dy = values[f"k{window}FromLeft"]
        return left + scaled(dx, scale), scaled(dy, scale)

    ns.window_origin = window_origin

    def cell_rect(row: int, column: int):
        """A board cell (rows 1-46, columns 1-11) in the board window: (x, y, w, h)."""
        y = ns.kBoardFirstRowY + ns.kBoardRowPitch * (row - 1)
        return (ns.kBoardColumnX[column], y) + ns.kBoardCellSize

    def footer_rect(column: int):
        """A footer label (columns 1-11) in the board window: (x, y, w, h)."""
        return (ns.kBoardColumnX[column], ns.kBoardFooterY) + ns.kBoardCellSize

    def toolbar_rect(button: int):
        """A toolbar button (Close .. Pick) in the toolbar window: (x, y, w, h)."""
        return (0, ns.kToolbarButtonTop[button]) + ns.kToolbarButtonSize

    def pad_rect(button: int):
        """A pad button (1-8 the animals, PadUndo, PadShark) in the pad window: (x, y, w, h)."""
        if button == ns.PadUndo:
            return ns.kPadUndo
        if button == ns.PadShark:
            return ns.kPadShark
        return (ns.kPadAnimalX[button], ns.kPadAnimalY) + ns.kPadAnimalSize

    def window_size(window: str):
        """A window's (width, height): the size of its background picture."""
        from PIL import Image  # only the callers that need sizes need Pillow
        with Image.open(os.path.join(ASSETS, _PICTURE_FOLDER[window], "background.png")) as img:
            return img.size

    ns.window_size = window_size
    ns.cell_rect = cell_rect
    ns.footer_rect = footer_rect
    ns.toolbar_rect = toolbar_rect
    ns.pad_rect = pad_rect
    return ns

"""The user guide (assets/pages/guide.html) against the program: a section for
every window a user meets, no section for a window that is not there, the
toolbar's buttons in their order, the statistics window's columns and the
watcher's buttons as the windows draw them, and no page denying what the
program does (reading the screen it is asked to watch, keeping a history)."""
import html.parser
import os
import re
import sys
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools"))
import layout  # noqa: E402  (the layout numbers, read from src/windows/layout.h)


def read(*path: str) -> str:
    with open(os.path.join(ROOT, *path), encoding="utf-8") as f:
        return f.read()


class Page(html.parser.HTMLParser):
    """Headings (h2, h3) with the text under each, and every table as rows of cells."""

    def __init__(self, text: str):
        super().__init__()
        self.sections: list[tuple[str, str, str]] = []  # (tag, heading, text until the next heading)
        self.tables: list[tuple[str, list[list[str]]]] = []  # (heading above, rows)
        self._heading: str | None = None
        self._tag = ""
        self._cell: str | None = None
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        if tag in ("h2", "h3"):
            self._heading, self._tag = "", tag
        elif tag == "table":
            self.tables.append((self.sections[-1][1] if self.sections else "", []))
        elif tag == "tr":
            self.tables[-1][1].append([])
        elif tag in ("td", "th"):
            self._cell = ""

    def handle_endtag(self, tag):
        if tag in ("h2", "h3") and self._heading is not None:
            self.sections.append((self._tag, self._heading.strip(), ""))
            self._heading = None
        elif tag in ("td", "th") and self._cell is not None:
            self.tables[-1][1][-1].append(self._cell.strip())
            self._cell = None

    def handle_data(self, data):
        if self._heading is not None:
            self._heading += data
        elif self.sections:
            tag, heading, text = self.sections[-1]
            self.sections[-1] = (tag, heading, text + data)
        if self._cell is not None:
            self._cell += data

    def section(self, start: str) -> tuple[str, str, str] | None:
        return next((s for s in self.sections if s[1].startswith(start)), None)

    def table_under(self, heading_start: str) -> list[list[str]]:
        return next(rows for heading, rows in self.tables if heading.startswith(heading_start))


def window_names() -> list[str]:
    """The object names of kWindows' rows."""
    return re.findall(r'\{WindowId::\w+, "(\w+)"', read("src", "app", "recorder.cpp"))


def window_ids() -> list[str]:
    """WindowId's values but Count: a row each."""
    values = re.search(r"enum class WindowId \{([^}]*)\}", read("src", "app", "recorder.h")).group(1)
    values = re.sub(r"//[^\n]*", "", values)
    return [v.strip() for v in values.split(",") if v.strip() not in ("", "Count")]


# Where the guide tells of each window: its own section, or the row of the
# toolbar button that opens it. The diagnostics panel is the developer's and
# never shown in a release.
WINDOW_IN_GUIDE = {
    "Bl": ("section", "路单"),
    "Sr": ("section", "输入条"),
    "Anfm0": ("section", "工具条"),
    "Qc": ("toolbar", "清除"),
    "zMn": ("toolbar", "模拟"),
    "bl8": ("toolbar", "机选"),
    "Max": ("toolbar", "最小"),
    "ZHlp": ("toolbar", "帮助"),
    "Mn": None,
    "Stats": ("section", "统计窗口"),
    "Alerts": ("section", "遗漏警示"),
    "History": ("section", "历史记录"),
    "Watch": ("section", "看屏"),
    "Prefs": ("section", "设置"),
    "Across": ("section", "多局统计"),
}
# Sections about the program as a whole rather than one window.
GENERAL_SECTIONS = ["记路器是什么", "禽兽路", "键盘和复制", "全局键", "其他"]


class Guide(unittest.TestCase):
    def setUp(self):
        self.guide = Page(read("assets", "pages", "guide.html"))

    def test_every_window_has_its_place(self):
        names = window_names()
        self.assertEqual(len(names), len(window_ids()), names)
        self.assertEqual(sorted(names), sorted(WINDOW_IN_GUIDE), "a window the guide's check does not know")
        toolbar = [row[0] for row in self.guide.table_under("工具条")[1:]]
        for name in names:
            with self.subTest(name):
                place = WINDOW_IN_GUIDE[name]
                if place is None:
                    continue
                kind, title = place
                if kind == "section":
                    found = self.guide.section(title)
                    self.assertIsNotNone(found, f"no section for {name} ({title})")
                    self.assertGreater(len(found[2].strip()), 40, f"the section for {name} says nothing")
                else:
                    self.assertIn(title, toolbar)

    def test_every_section_is_of_a_window_or_the_whole(self):
        known = [place[1] for place in WINDOW_IN_GUIDE.values() if place and place[0] == "section"] + GENERAL_SECTIONS
        for _, heading, _ in self.guide.sections:
            with self.subTest(heading):
                self.assertTrue(any(heading.startswith(k) for k in known), f"a section of no window: {heading}")

    def test_toolbar_rows_are_its_buttons_in_order(self):
        drawn = re.findall(r'\("(\w+)", "(?:grey|purple|green|orange|blue)"\)', read("tools", "art", "toolbar.py"))
        self.assertEqual(len(drawn), 10, drawn)
        rows = [row[0] for row in self.guide.table_under("工具条")[1:]]
        self.assertEqual(rows, drawn)

    def test_statistics_columns_are_the_windows(self):
        source = read("src", "windows", "panels", "statistics_window.cpp")
        headers = re.findall(r'StatColumn\{"([^"]+)"', source)
        self.assertEqual(len(headers), len(layout.load().kStatisticsColumnWidths), headers)  # a width each
        rows = [row[0] for row in self.guide.table_under("统计窗口")[1:]]
        self.assertEqual(rows, headers)

    def test_buttons_the_guide_names_are_drawn(self):
        watcher = re.findall(r'"(\w+)"', re.search(r"BUTTONS = list\(zip\(\[([^\]]*)\]",
                                                    read("tools", "art", "watch.py")).group(1))
        self.assertEqual(len(watcher), 4, watcher)
        cases = {
            "看屏": watcher,
            "输入条": ["输错", "移动"],
            "历史记录": ["另存为 CSV", "关闭"],
        }
        drawn = {"看屏": read("tools", "art", "watch.py"), "输入条": read("tools", "art", "pad.py"),
                 "历史记录": read("tools", "art", "history.py")}
        for section, buttons in cases.items():
            text = self.guide.section(section)[2]
            for button in buttons:
                with self.subTest(f"{section}: {button}"):
                    self.assertIn(f'"{button}"', drawn[section], "the window does not draw it")
                    self.assertIn(button, text)

    def test_no_page_denies_what_the_program_does(self):
        # The watcher reads the screen where it is asked to; the journal keeps every spin.
        denials = ["不读取游戏画面", "不读取屏幕", "reads no game screen", "reads no screen",
                   "不把记录写入磁盘", "saves nothing to disk"]
        for page in ("guide.html", "about.html"):
            text = read("assets", "pages", page)
            for denial in denials:
                with self.subTest(f"{page}: {denial}"):
                    self.assertNotIn(denial, text)
        self.assertIn("Watch", window_names())
        self.assertIn("History", window_names())


if __name__ == "__main__":
    unittest.main()

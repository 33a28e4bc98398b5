"""tools/layout.py against src/windows/layout.h: every constant and enum member
of the header comes through with its values, and the helpers built on them
give the places the windows use."""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import layout  # noqa: E402


def declared_names(text: str) -> set:
    """Names of every constant and enum member the header declares, read loosely."""
    text = re.sub(r"//[^\n]*", "", text)
    names = set(re.findall(r"constexpr\s+[^;{=]*?\b(k\w+)\s*[{=]", text))
    for body in re.findall(r"enum\s+\w+\s*\{([^}]*)\}", text):
        names |= set(re.findall(r"(\w+)\s*=", body))
    return names


class ParseTest(unittest.TestCase):
    def test_every_constant_of_the_header_is_read(self):
        with open(layout.HEADER, encoding="utf-8") as f:
            text = f.read()
        declared = declared_names(text)
        read = set(layout.parse(text))
        self.assertGreater(len(declared), 40)
        self.assertEqual(declared - read, set(), "constants the parser skips: write them as plain literals")
        self.assertEqual(read - declared, set())

    def test_forms_of_values(self):
        cases = {
            "point": ("inline constexpr QPoint kA{-360, 650};", "kA", (-360, 650)),
            "rect": ("inline constexpr QRect kB{312, 9, 36, 20}; // a comment", "kB", (312, 9, 36, 20)),
            "size": ("inline constexpr QSize kC{19, 14};", "kC", (19, 14)),
            "array": ("inline constexpr std::array<int, 3> kD{0, 7, 27};", "kD", (0, 7, 27)),
            "scalar": ("inline constexpr int kE = -15;", "kE", -15),
            "enum": ("enum Things {\n    One = 1,\n    Two = 2, // two\n};", "Two", 2),
            "commented out": ("// inline constexpr int kF = 3;\ninline constexpr int kG = 4;", "kF", None),
        }
        for name, (source, key, want) in cases.items():
            with self.subTest(name):
                self.assertEqual(layout.parse(source).get(key), want)

    def test_places(self):
        L = layout.load()
        rows = [
            ("cell 1,1", L.cell_rect(1, 1), (7, 6, 19, 14)),
            ("cell 46,11", L.cell_rect(46, 11), (216, 681, 19, 14)),
            ("footer 5", L.footer_rect(5), (91, 697, 19, 14)),
            ("toolbar clear", L.toolbar_rect(L.Clear), (0, 431, 32, 22)),
            ("pad peacock", L.pad_rect(3), (127, 7, 25, 25)),
            ("pad undo", L.pad_rect(L.PadUndo), L.kPadUndo),
            ("pad shark", L.pad_rect(L.PadShark), L.kPadShark),
            ("board on 1024", L.window_origin("Board", 1024), (742, 0)),
            ("toolbar on 1024", L.window_origin("Toolbar", 1024), (984, 60)),
            ("statistics on 800", L.window_origin("Statistics", 800), (0, 4)),
            ("history on 1024", L.window_origin("History", 1024), (224, 60)),
            ("watcher on 300", L.window_origin("Watch", 300), (0, 40)),
        ]
        for name, got, want in rows:
            with self.subTest(name):
                self.assertEqual(got, want)


if __name__ == "__main__":
    unittest.main()

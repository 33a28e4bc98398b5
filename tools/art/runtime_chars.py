#!/usr/bin/python3
"""The characters the program can draw at run time: those of every string
literal in the C++ sources under src/, and of Qt's own translations of the
dialogs the program opens (the file dialog with its overwrite question, message
boxes). The font subset (fonts.py) is made of them, and the build writes the
same list for the test that every one of them is in the font.

Usage: runtime_chars.py [--output FILE] [--strings FILE]
--output: the characters beyond ASCII, one line; --strings: every literal with
such a character, one a line (newlines inside written as \\n)."""
import argparse
import glob
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.normpath(os.path.join(HERE, "..", "..", "src"))
QT_TRANSLATIONS = "/usr/share/qt6/translations"
# Chinese as the dialogs speak it by default, and for Taiwan, Hong Kong, Macau.
DIALOG_LANGUAGES = ["zh_CN", "zh_TW"]
# The translation contexts of the dialogs the program opens and what they show
# (sidebar, file list, line edit menu, buttons).
DIALOG_CONTEXTS = {
    "QFileDialog", "QFileSystemModel", "QFileInfoGatherer", "QSidebar", "QMessageBox", "QPlatformTheme",
    "QDialogButtonBox", "QLineEdit", "QWidgetLineControl", "QUnicodeControlCharacterMenu",
    "QAbstractFileIconProvider", "QFileIconProvider", "QAccessibleButton", "QDirModel",
}


def literals(text: str) -> list[str]:
    """The string literals of C++ source text, comments and character literals skipped."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            i = text.find("*/", i + 2)
            i = n if i < 0 else i + 2
        elif c == "'" and not (i > 0 and (text[i - 1].isalnum())):  # 1'000 digit separators stay numbers
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        elif c == '"':
            if text[max(0, i - 1)] == "R" and i + 1 < n and text[i + 1] != '"':  # R"(...)" raw strings
                close = text.find("(", i)
                end = text.find(")" + text[i + 1:close] + '"', close)
                out.append(text[close + 1:end])
                i = end + len(text[i + 1:close]) + 2
                continue
            j = i + 1
            buf = []
            while j < n and text[j] != '"':
                if text[j] == "\\" and j + 1 < n:
                    buf.append({"n": "\n", "t": "\t"}.get(text[j + 1], text[j + 1]))
                    j += 2
                else:
                    buf.append(text[j])
                    j += 1
            out.append("".join(buf))
            i = j + 1
        else:
            i += 1
    return out


def source_strings(src: str = SRC) -> list[str]:
    """Every literal of src/ that holds a character beyond ASCII, in file order."""
    out = []
    for path in sorted(glob.glob(os.path.join(src, "**", "*.cpp"), recursive=True)
                       + glob.glob(os.path.join(src, "**", "*.h"), recursive=True)):
        with open(path, encoding="utf-8") as f:
            out += [s for s in literals(f.read()) if any(ord(ch) > 0x7E for ch in s)]
    return out


def qm_translations(path: str, contexts: set[str]) -> list[str]:
    """The translations of a Qt .qm file whose context is one of `contexts`."""
    with open(path, "rb") as f:
        data = f.read()
    pos = 16  # the magic number
    messages = b""
    while pos + 5 <= len(data):
        tag, length = data[pos], struct.unpack(">I", data[pos + 1:pos + 5])[0]
        if tag == 0x69:  # the messages block
            messages = data[pos + 5:pos + 5 + length]
        pos += 5 + length
    out = []
    pos, translations, context = 0, [], None
    while pos < len(messages):
        tag = messages[pos]
        pos += 1
        if tag == 1:  # end of a message
            if context in contexts:
                out += translations
            translations, context = [], None
        elif tag == 3:  # a translation, UTF-16 big-endian; 0xFFFFFFFF for none
            length = struct.unpack(">I", messages[pos:pos + 4])[0]
            pos += 4
            if length != 0xFFFFFFFF:
                translations.append(messages[pos:pos + length].decode("utf-16-be"))
                pos += length
        elif tag in (6, 7, 8):  # comment, context, source text: Latin-1 or UTF-8
            length = struct.unpack(">I", messages[pos:pos + 4])[0]
            value = messages[pos + 4:pos + 4 + length]
            pos += 4 + length
            if tag == 7:
                context = value.decode("utf-8", "replace")
        elif tag == 2:  # an obsolete hash
            pos += 4
        elif tag == 5:  # obsolete
            pos += 0
        else:
            raise ValueError(f"{path}: unknown tag {tag} at {pos - 1}")
    return out


def dialog_strings(folder: str = QT_TRANSLATIONS) -> list[str]:
    out = []
    for lang in DIALOG_LANGUAGES:
        path = os.path.join(folder, f"qtbase_{lang}.qm")
        if not os.path.exists(path):
            raise SystemExit(f"{path} is missing: install qt6-translations-l10n")
        out += qm_translations(path, DIALOG_CONTEXTS)
    return out


def chars(strings: list[str]) -> str:
    """The characters beyond ASCII, whitespace and controls dropped, sorted."""
    return "".join(sorted({c for s in strings for c in s if ord(c) > 0x7E and not c.isspace() and c.isprintable()}))


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("--output", help="write the characters here")
    ap.add_argument("--strings", help="write the program's own strings here, one a line")
    ap.add_argument("--src", default=SRC)
    args = ap.parse_args()
    own = source_strings(args.src)
    text = chars(own + dialog_strings())
    if args.strings:
        with open(args.strings, "w", encoding="utf-8") as f:
            f.writelines(s.replace("\n", "\\n") + "\n" for s in own)
    if args.output:
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(text + "\n")
    else:
        print(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())

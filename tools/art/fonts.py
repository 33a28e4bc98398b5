"""Run-time font: a Noto Sans CJK SC subset with only the characters the program
shows, gathered from its sources and Qt's translations of its dialogs
(runtime_chars.py)."""
import subprocess

import runtime_chars
from common import CJK_REGULAR, CJK_SC_INDEX, output_path


def chars() -> str:
    """The characters beyond ASCII that the program can draw."""
    return runtime_chars.chars(runtime_chars.source_strings() + runtime_chars.dialog_strings())


def generate(preview_dir):
    out = output_path("fonts/cjk-subset.otf")
    # ASCII comes by range; every name record stays so the licence travels with the font.
    subprocess.run([
        "pyftsubset", CJK_REGULAR, f"--font-number={CJK_SC_INDEX}",
        f"--text={chars()}", "--unicodes=U+0020-007E", "--name-IDs=*",
        "--name-languages=*",
        f"--output-file={out}",
    ], check=True)
    # Guard against a silently missing glyph: every listed character must map.
    from fontTools.ttLib import TTFont
    cmap = TTFont(out).getBestCmap()
    missing = [c for c in chars() + "".join(map(chr, range(0x20, 0x7F))) if ord(c) not in cmap]
    if missing:
        raise SystemExit(f"subset lacks {''.join(missing)!r}")

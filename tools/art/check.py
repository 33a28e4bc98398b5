#!/usr/bin/python3
"""Draws every picture into a scratch folder and compares it with the committed assets/.

Usage: check.py [--keep DIR]
Exit status 0 when every generated file equals its committed twin byte for byte,
no generated kind of file (GIF, PNG, OTF) in assets/ lacks a generator and
importing the generator's modules leaves Pillow as it was; 1 otherwise, listing each difference (with a count of differing pixels for
pictures, which tells a real change from a library version's different encoding).
"""
import argparse
import filecmp
import importlib
import os
import pathlib
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops, ImageDraw

import generate
import to_png

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
GENERATED = (".gif", ".png", ".otf")


def files(root: str) -> set:
    out = set()
    for dirpath, _, names in os.walk(root):
        for n in names:
            if n.endswith(GENERATED):
                out.add(os.path.relpath(os.path.join(dirpath, n), root))
    return out


def pixel_difference(a: str, b: str) -> str:
    try:
        ia, ib = Image.open(a).convert("RGBA"), Image.open(b).convert("RGBA")
    except OSError:
        return "not a picture"
    if ia.size != ib.size:
        return f"size {ib.size} -> {ia.size}"
    bands = ImageChops.difference(ia, ib).split()
    diff = bands[0]
    for band in bands[1:]:
        diff = ImageChops.lighter(diff, band)
    changed = diff.point(lambda v: 255 if v else 0).histogram()[255]
    return f"{changed} of {ia.width * ia.height} pixels differ"


def compare(out: str) -> int:
    made, committed = files(out), files(ASSETS)
    bad = 0
    for rel in sorted(made):
        ours = os.path.join(ASSETS, rel)
        if rel not in committed:
            print(f"new, not committed: {rel}")
            bad += 1
        elif not filecmp.cmp(os.path.join(out, rel), ours, shallow=False):
            print(f"differs: {rel} ({pixel_difference(os.path.join(out, rel), ours)})")
            bad += 1
    for rel in sorted(committed - made):
        print(f"committed but no longer drawn: {rel}")
        bad += 1
    versions = subprocess.run([sys.executable, os.path.join(HERE, "versions.py")],
                              capture_output=True, text=True, check=True).stdout
    with open(os.path.join(ASSETS, "VERSIONS.txt"), encoding="utf-8") as f:
        if f.read() != versions:
            print("note: the tool versions differ from assets/VERSIONS.txt; byte differences may come from them")
    print(f"{len(made)} files drawn, {bad} differ from assets/")
    return 1 if bad else 0


def pillow_untouched() -> bool:
    """Importing the generator's modules must leave Pillow's classes as they were."""
    watched = [(Image.Image, n) for n in ("copy", "crop", "paste", "alpha_composite", "resize", "convert")]
    watched += [(ImageDraw.ImageDraw, n) for n in ("text", "textbbox", "line")]
    before = {(cls, n): cls.__dict__[n] for cls, n in watched}
    sys.path.insert(0, HERE)
    for name in generate.MODULES + ["common", "figures", "hd"]:
        importlib.import_module(name)
    changed = [f"{cls.__name__}.{n}" for (cls, n), f in before.items() if cls.__dict__[n] is not f]
    for c in changed:
        print(f"importing the generator replaced {c}")
    return not changed


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("--keep", default=None, help="draw into this folder and keep it")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="rr-art-") as tmp:
        out = args.keep or tmp
        subprocess.run([sys.executable, os.path.join(HERE, "generate.py"), "--out", out],
                       check=True, stdout=subprocess.DEVNULL)
        # assets/ keeps the drawn GIFs as palette PNGs; store the scratch ones the same way.
        for gif in sorted(pathlib.Path(out).rglob("*.gif")):
            to_png.convert(gif)
        bad = compare(out)
    return 0 if pillow_untouched() and not bad else 1


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Stores the generated GIF pictures under assets/ as palette PNGs.

The same palette, the same indices and the same transparent index: every pixel
stays what it was, and Qt decodes a PNG for less than a GIF at start-up.
Each converted picture is checked pixel by pixel against its GIF before the GIF
is removed. Run by the Makefile after generate.py; running it again with no GIF
left does nothing.
"""
import pathlib
import sys

from PIL import Image

ASSETS = pathlib.Path(__file__).resolve().parents[2] / "assets"


def pixels(image):
    """RGBA pixels, every fully transparent pixel the same."""
    return [p if p[3] else (0, 0, 0, 0) for p in image.convert("RGBA").getdata()]


def convert(gif):
    png = gif.with_suffix(".png")
    with Image.open(gif) as source:
        source.load()
        if source.mode != "P":
            sys.exit(f"{gif}: expected a palette picture, got {source.mode}")
        source.save(png, optimize=True)
        with Image.open(png) as stored:
            if stored.mode != "P" or pixels(stored) != pixels(source):
                png.unlink()
                sys.exit(f"{gif}: the PNG differs from the GIF")
    gif.unlink()
    return png


def main():
    gifs = sorted(ASSETS.rglob("*.gif"))
    for gif in gifs:
        convert(gif)
    print(f"{len(gifs)} pictures stored as palette PNG")


if __name__ == "__main__":
    main()

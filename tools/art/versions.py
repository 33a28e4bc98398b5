#!/usr/bin/python3
"""Prints the versions that the output bytes of the pictures depend on."""
import subprocess

import PIL
from PIL import features


def pkg(name: str) -> str:
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", name],
                              capture_output=True, text=True, check=True).stdout
    except Exception:
        return "unknown"


print(f"Pillow {PIL.__version__}")
print(f"FreeType {features.version('freetype2')}")
print(f"libimagequant {features.version('libimagequant')}")
print(f"raqm {features.version('raqm')}")
for p in ("fonts-noto-color-emoji", "fonts-noto-cjk", "fonts-dejavu-core", "fonttools"):
    print(f"{p} {pkg(p)}")

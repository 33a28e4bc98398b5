#!/usr/bin/python3
"""Draws every picture of the program into assets/.

Usage: generate.py [--preview DIR] [--out DIR] [module ...]
Each module below has a generate(preview_dir) function that writes its pictures.
"""
import argparse
import importlib
import os
import sys

MODULES = ["board", "captions", "icons", "toolbar", "pad", "confirm", "badge", "help", "sim", "pick", "stats", "watch", "alerts", "history",
           "settings", "across", "fonts"]


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("--preview", default=None, help="also write enlarged previews here")
    ap.add_argument("--out", default=None, help="write the pictures here instead of assets/")
    ap.add_argument("modules", nargs="*", default=MODULES)
    args = ap.parse_args()
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    if args.out:
        import common
        common.ASSETS = os.path.abspath(args.out)
    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
    for name in args.modules:
        try:
            mod = importlib.import_module(name)
        except ModuleNotFoundError as e:
            if e.name == name:
                print(f"skip {name}: not written yet", file=sys.stderr)
                continue
            raise
        mod.generate(args.preview)
        print(f"drew {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

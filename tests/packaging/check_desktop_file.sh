#!/usr/bin/env bash
# The menu entry passes desktop-file-validate (Debian desktop-file-utils); skipped without it.
set -euo pipefail
command -v desktop-file-validate >/dev/null || { echo "desktop-file-validate not installed"; exit 77; }
out=$(desktop-file-validate "$1" 2>&1) || { echo "$out"; exit 1; }
# Hints do not fail the validator but point at a sloppy entry (a menu item shown twice).
[ -z "$out" ] || { echo "$out"; exit 1; }

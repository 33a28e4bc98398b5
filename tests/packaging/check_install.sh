#!/usr/bin/env bash
# `cmake --install` into a scratch prefix lays out everything the program and the menu need.
# Usage: check_install.sh BUILD_DIR VERSION
set -euo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null
missing=0
for f in bin/road-recorder share/applications/road-recorder.desktop \
    share/road-recorder/pages/guide.html share/road-recorder/pages/about.html \
    share/doc/road-recorder/THIRD_PARTY_NOTICES; do
  [ -s "$prefix/$f" ] || { echo "missing: $f"; missing=1; }
done
for n in 16 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${n}x${n}/apps/road-recorder.png"
  if [ ! -s "$icon" ]; then
    echo "missing: $icon"; missing=1
  else
    # PNG header: width and height are big-endian words at bytes 16 and 20.
    size=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print ($3*256+$4) "x" ($7*256+$8)}')
    [ "$size" = "${n}x${n}" ] || { echo "icon ${n}x${n} is $size"; missing=1; }
  fi
done
[ -x "$prefix/bin/road-recorder" ] || { echo "bin/road-recorder is not executable"; missing=1; }
# System libraries only: a run path (an empty entry is the working directory)
# would let a library lying beside the program or in the working folder load first.
for program in "$1/src/road-recorder" "$prefix/bin/road-recorder"; do
  if readelf -d "$program" | grep -E '\((RPATH|RUNPATH)\)'; then
    echo "$program has a run path"; missing=1
  fi
done
grep -q "$2" "$prefix/share/road-recorder/pages/about.html" || { echo "about page lacks version $2"; missing=1; }
if grep -q '@PROJECT_VERSION@' "$prefix/share/road-recorder/pages/about.html"; then
  echo "about page still holds the placeholder"; missing=1
fi
exit $missing

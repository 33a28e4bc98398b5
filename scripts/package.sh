#!/usr/bin/env bash
# Builds the Debian package (Release) into build/package: road-recorder_<version>_<arch>.deb.
# RR_PACKAGE_BUILD=<dir>: package from that Release build instead (CI packages
# the tree its tests ran on: only the program, pages, menu entry and icons are
# installed, whatever else the build holds).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=${RR_PACKAGE_BUILD:-build/package}
if [ -z "${RR_PACKAGE_BUILD:-}" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
elif ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "package.sh: $build is not a configured Release build" >&2
  exit 1
fi
cmake --build "$build" -j"$(nproc)" --target road-recorder
out=$PWD/build/package
mkdir -p "$out"
rm -f "$out"/road-recorder_*.deb
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/road-recorder_*.deb)
dpkg-deb --info "$deb" | grep -E '^ (Package|Version|Architecture|Depends|Recommends):'
echo "$deb"

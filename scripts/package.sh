#!/usr/bin/env bash
# Builds the Debian package (Release) into build/package: road-recorder_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/package -j"$(nproc)" --target road-recorder
(cd build/package && cpack -G DEB)
deb=$(ls build/package/road-recorder_*.deb)
dpkg-deb --info "$deb" | grep -E '^ (Package|Version|Architecture|Depends):'
echo "$deb"

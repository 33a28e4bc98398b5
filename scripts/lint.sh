#!/usr/bin/env bash
# Static checks: every tracked C++ file against .clang-format, then clang-tidy
# with .clang-tidy over src/. Fails on the first finding.
#   scripts/lint.sh [--format-only | --tidy-only]
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}

if [ "$what" != --tidy-only ]; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
  echo "clang-format: ${#files[@]} files"
  clang-format --dry-run --Werror "${files[@]}"
fi
[ "$what" = --format-only ] && { echo "format: clean"; exit 0; }

# clang-tidy reads the compile commands of a configured tree; Qt's moc and
# resource steps must have run so that generated includes resolve.
build=${RR_LINT_BUILD_DIR:-build/lint}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
mapfile -t autogen < <(cmake --build "$build" --target help | sed -n 's/^\.\.\. \(.*_autogen\)$/\1/p')
[ ${#autogen[@]} -eq 0 ] || cmake --build "$build" -j"$(nproc)" --target "${autogen[@]}" >/dev/null
echo "clang-tidy: src/"
run-clang-tidy -p "$build" -quiet -j"$(nproc)" "^$PWD/src/.*\.cpp$" >"$build/clang-tidy.log" 2>&1 || {
    grep -E -A3 "(warning|error):" "$build/clang-tidy.log" || tail -50 "$build/clang-tidy.log"
    exit 1
}
echo "lint: clean"

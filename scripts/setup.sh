#!/usr/bin/env bash
# Installs the Debian packages Road Recorder needs to build, run and test.
# Only what is missing is installed; uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
  libsqlite3-dev # the journal (run time: libsqlite3-0, found by dpkg-shlibdeps)
  qt6-translations-l10n # Qt's dialogs in the user's language (run time too)
  fonts-dejavu-core
  # tests and benchmarks
  xvfb xauth xdotool xclip imagemagick openbox python3 python3-pil desktop-file-utils
  x11-utils  # xprop and xmessage: window-manager checks, another program's window holding the focus
  x11-xserver-utils  # xrandr: two monitors on one Xvfb screen for the watcher's screen test
  libbenchmark-dev hyperfine valgrind
  libxcb-damage0-dev libxcb-xtest0-dev strace  # a key press to pixels through the X server; its system calls
  # static checks
  clang-format clang-tidy
)
if [ "${RR_SETUP_ART:-0}" = 1 ]; then
  # only to redraw the pictures
  packages+=(fonts-noto-color-emoji fonts-noto-cjk fonttools python3-numpy)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Runs a command on a private Xvfb display (and openbox unless RR_E2E_NO_WM=1),
# then stops both. Usage: with_xvfb.sh [-s WxH] command...
set -euo pipefail
size=1024x768
if [ "${1:-}" = "-s" ]; then size=$2; shift 2; fi
tmp=$(mktemp -d)
trap 'kill ${wm_pid:-} ${xvfb_pid:-} 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$tmp"' EXIT
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -noreset -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
export RR_XSERVER_PID=$xvfb_pid
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$tmp/display")"
export XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
export XDG_CACHE_HOME="$tmp/cache"
export XDG_DATA_HOME="$tmp/data" # the journal of each test starts empty
unset QT_QPA_PLATFORM
if [ "${RR_E2E_NO_WM:-0}" != 1 ]; then
  openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
  wm_pid=$!
  export RR_WM_PID=$wm_pid
  sleep 0.3
fi
"$@"

#!/bin/sh
# Starts wkorvors on the demonstration server, with a fresh Windows
# directory whose KORVO.INI proposes it.  On a desktop it opens a real
# window; without a display it runs headless with a demo script (Connect,
# OK, OK, Table, OK) and prints the path of the PNG of the drawn sheet.
set -eu
cd "$(dirname "$0")/../build"
export LD_LIBRARY_PATH="$(pwd)/wkorvo32${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

windir=$(mktemp -d "${TMPDIR:-/tmp}/wkorvors-windir.XXXXXX")
cp demo/KORVO.INI "$windir/KORVO.INI"
export WINDIR="$windir"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${W32_BACKEND:-}" != headless ]; then
    exec ./wkorvors "$@"
fi

out="$(pwd)/demo"
script="$out/demo.w32"
cat > "$script" <<SCRIPT
# Connect to the server that KORVO.INI proposes, take the first database.
menu "Database" "Connect..."
key Return
key Return
# Choose the first table and draw its sheet.
menu "Database" "Table..."
key Return
snapshot "$out/sheet.png"
menu "Database" "Exit"
SCRIPT
W32_BACKEND=headless W32_SCRIPT="$script" ./wkorvors "$@"
echo "wrote $out/sheet.png"

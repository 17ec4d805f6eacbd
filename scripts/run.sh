#!/bin/sh
# Starts wkorvors.  Without a display, runs it on the headless display with
# a short demo script and prints the PNG files it wrote.
set -eu
cd "$(dirname "$0")/.."
exe=build/wkorvors
export LD_LIBRARY_PATH="build/wkorvo32${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${W32_BACKEND:-}" != headless ]; then
    exec "$exe" "$@"
fi

demo="$(pwd)/build/demo"
mkdir -p "$demo"
script="$demo/demo.w32"
cat > "$script" <<SCRIPT
# The main window as it starts.
snapshot "$demo/main-window.png"
# The Database menu, opened from the keyboard.
key F10
key Down
snapshot "$demo/database-menu.png"
key Escape
key Escape
menu "Database" "Exit"
SCRIPT
W32_BACKEND=headless W32_SCRIPT="$script" "$exe" "$@"
echo "wrote $demo/main-window.png"
echo "wrote $demo/database-menu.png"

#!/bin/sh
# Builds each probe here with MinGW and runs it under Wine on a private
# Xvfb, writing the facts it prints to NAME.wine beside its source:
#
#   windows/probes/run-on-wine.sh [NAME...]     (default: every *_probe.c)
#
# The probes are built for 64 bits and run under wine64 in a prefix of
# their own: the facts are the window system's, the same for both sizes,
# and wine64 runs where the kernel runs no 32-bit programs.
# tests/probes/ runs the same sources on our layer against these files.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/korvo-probes.XXXXXX")
trap 'WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

display=:$((90 + $$ % 400))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$display" WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || wine64=wine64
"$wine64" wineboot -i >"$work/wineboot.log" 2>&1
wineserver -w

if [ $# -eq 0 ]; then
    set -- $(cd "$here" && ls *_probe.c | sed 's/_probe\.c$//')
fi
for name in "$@"; do
    x86_64-w64-mingw32-gcc -Wall -Wextra -O1 -mwindows -o "$work/$name.exe" "$here/${name}_probe.c"
    timeout 120 "$wine64" "$work/$name.exe" | tr -d '\r' >"$here/$name.wine"
    echo "$name: $(grep -c . "$here/$name.wine") facts"
done

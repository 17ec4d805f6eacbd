#!/bin/sh
# Compiles every source of the program itself against MinGW's real Windows
# headers (32-bit), so that it stays genuine Win32 code.
set -eu
cd "$(dirname "$0")/.."
cxx=i686-w64-mingw32-g++
status=0
# The release's header, generated from NEWS as the builds generate it.
generated=$(mktemp -d)
trap 'rm -rf "$generated"' EXIT
cmake -DWKORVORS_HEADER_DIR="$generated" -P cmake/WriteVersionHeader.cmake
for f in app/*.cpp schema/*.cpp client/*.cpp dialogs/*.cpp settings/*.cpp; do
    [ -e "$f" ] || continue
    if ! $cxx -std=c++20 -fsyntax-only -Wall -Wextra -Werror -Iapp -Ischema -Iclient -Idialogs -Isettings -I"$generated" "$f"; then
        echo "not genuine Win32 code: $f" >&2
        status=1
    fi
done
# The public header of the client library, on its own, as C.
i686-w64-mingw32-gcc -std=c99 -fsyntax-only -Wall -Wextra -Werror -xc client/wkorvo32.h || status=1
exit $status

#!/bin/sh
# package.sh BUILD_DIR: what users on Windows get, from the build in
# BUILD_DIR (make windows):
#   wkorvors-windows.msi  the installer (wixl, from wkorvors.wxs)
#   wkorvors-windows.zip  the same files to unpack and start, for those
#                         who want no installer
# Both carry the program, the library, the readme, START.TXT and the
# licences: LICENSE.TXT (ours) and THIRD-PARTY.TXT (debian/copyright, then
# Debian's whole notice for each library built into WKORVO32.DLL and the
# full texts of the licences those name), with DOS line ends on the texts
# so that Notepad shows them as written.
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
stage="$build/package"
rm -rf "$stage" "$build/wkorvors-windows.zip" "$build/wkorvors-windows.msi"
mkdir -p "$stage"
cp "$build/WKORVORS.EXE" "$build/WKORVO32.DLL" "$build/readme.wri" "$build/wkorvors.ico" "$stage/"
dos() { sed 's/\r*$/\r/' "$@"; }
dos "$here/START.TXT" > "$stage/START.TXT"
dos "$root/LICENSE" > "$stage/LICENSE.TXT"
{
    cat "$root/debian/copyright"
    # The libraries built in, each from Debian's source package, with the
    # notices Debian gives them; then the licences they refer to.
    for doc in libsqlite3-0 libpq5 libssl3 libmariadb3 mingw-w64-common; do
        printf '\n\n==== %s (Debian: /usr/share/doc/%s/copyright) ====\n\n' "$doc" "$doc"
        cat "/usr/share/doc/$doc/copyright"
    done
    for licence in Apache-2.0 LGPL-2 LGPL-2.1 GPL-2; do
        printf '\n\n==== %s (Debian: /usr/share/common-licenses/%s) ====\n\n' "$licence" "$licence"
        cat "/usr/share/common-licenses/$licence"
    done
} | dos > "$stage/THIRD-PARTY.TXT"
files="WKORVORS.EXE WKORVO32.DLL readme.wri START.TXT LICENSE.TXT THIRD-PARTY.TXT"
(cd "$stage" && zip -q -X ../wkorvors-windows.zip $files)
(cd "$stage" && wixl -a x86 -o ../wkorvors-windows.msi "$build/wkorvors.wxs")
echo "wrote $build/wkorvors-windows.zip and $build/wkorvors-windows.msi"

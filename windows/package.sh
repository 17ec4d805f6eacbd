#!/bin/sh
# package.sh BUILD_DIR: the zip that users on Windows unpack and start,
# with DOS line ends on the text so that Notepad shows it as written.
set -eu
build=$1
here=$(cd "$(dirname "$0")" && pwd)
stage="$build/package"
rm -rf "$stage" "$build/wkorvors-windows.zip"
mkdir -p "$stage"
cp "$build/WKORVORS.EXE" "$build/WKORVO32.DLL" "$build/readme.wri" "$stage/"
sed 's/$/\r/' "$here/START.TXT" > "$stage/START.TXT"
(cd "$stage" && zip -q -X ../wkorvors-windows.zip WKORVORS.EXE WKORVO32.DLL readme.wri START.TXT)
echo "wrote $build/wkorvors-windows.zip"

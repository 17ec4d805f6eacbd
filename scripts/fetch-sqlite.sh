#!/bin/sh
# fetch-sqlite.sh DIR: the SQLite amalgamation (DIR/amalgamation/sqlite3.c,
# sqlite3.h and the shell's shell.c) generated from Debian's sqlite3 source
# package, which apt-get source fetches through a deb-src entry (scripts/install-deps.sh
# adds one).  Kept in DIR: a second call returns at once.  Fails, leaving
# nothing half-made behind, when the package cannot be had.
set -eu
dir=$1
out=$dir/amalgamation
[ -f "$out/sqlite3.c" ] && [ -f "$out/sqlite3.h" ] && [ -f "$out/shell.c" ] && exit 0
mkdir -p "$dir/src"
dir=$(cd "$dir" && pwd)
out=$dir/amalgamation
cd "$dir/src"
if ! ls -d sqlite3-*/ >/dev/null 2>&1; then
    apt-get source -qq sqlite3 >source.log 2>&1 || { cat source.log >&2; exit 1; }
fi
tree=$(ls -d "$dir"/src/sqlite3-*/ | head -n 1)
# The source tree's own tools (tclsh) write the single-file amalgamation.
rm -rf "$dir/work"
mkdir -p "$dir/work"
cd "$dir/work"
"$tree/configure" --disable-tcl >configure.log 2>&1 || { cat configure.log >&2; exit 1; }
make sqlite3.c shell.c >make.log 2>&1 || { tail -20 make.log >&2; exit 1; }
mkdir -p "$out.new"
cp sqlite3.c sqlite3.h shell.c "$out.new/"
rm -rf "$out"
mv "$out.new" "$out"
cd "$dir"
rm -rf "$dir/work"

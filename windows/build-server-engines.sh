#!/bin/sh
# build-server-engines.sh LINK CC: the client libraries of the server
# engines, static, for MinGW, each built from Debian's source package:
#   OpenSSL (for libpq's TLS), libpq, and MariaDB Connector/C (Schannel).
# The result is cached outside the checkout, under a key made of the source
# versions, the compiler and this script, so that a machine builds them
# once; the cached tree, include/ and lib/ (libpq.a, libssl.a,
# libcrypto.a, libmariadbclient.a), is copied to LINK, so that a cache
# cleaned away later costs a rebuild and never breaks a build directory.
# The cache directory is WKORVORS_ENGINE_CACHE, by default
# /var/tmp/wkorvors-windows-engines.  A tree is filled in a directory of
# its own and renamed into place when complete, so that an interrupted or
# concurrent build never leaves a half-made one under the key.
set -eu

# The source versions, as the reachable archive serves them.
POSTGRESQL_SOURCE="postgresql-15=15.18-0+deb12u1"
OPENSSL_SOURCE="openssl=3.0.17-1~deb12u2"
MARIADB_SOURCE="mariadb=1:10.11.18-0+deb12u1"

link=$1
cc=$2
here=$(cd "$(dirname "$0")" && pwd)
cross=${cc%%-gcc*}          # the tools beside the compiler
host=$(basename "$cross")   # i686-w64-mingw32, or x86_64-w64-mingw32 for the 64-bit test build
case $host in
    x86_64-*) toolchain=$here/mingw-x86_64.cmake openssl_target=mingw64 ;;
    *) toolchain=$here/mingw-i686.cmake openssl_target=mingw ;;
esac
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6

compiler=$("$cc" --version | head -n 1)
key=$(printf '%s\n' "$POSTGRESQL_SOURCE" "$OPENSSL_SOURCE" "$MARIADB_SOURCE" "$compiler" \
      "$(cat "$0" "$toolchain")" | sha256sum | cut -c1-16)
cache=${WKORVORS_ENGINE_CACHE:-/var/tmp/wkorvors-windows-engines}
tree=$cache/$key

place_link() {
    rm -rf "$link" "$link.new"
    mkdir -p "$(dirname "$link")"
    cp -R "$tree" "$link.new"
    mv "$link.new" "$link"
}

if [ -f "$tree/complete" ]; then
    place_link
    exit 0
fi

mkdir -p "$cache"
work=$(mktemp -d "$cache/build.XXXXXX")
trap 'rm -rf "$work"' EXIT
out=$work/tree
mkdir -p "$out/include" "$out/lib" "$work/src"
started=$(date +%s)

fetch() {  # fetch NAME=VERSION DIR: the unpacked source package
    mkdir -p "$2"
    (cd "$2" && apt-get source --download-only -qq "$1" >fetch.log 2>&1) || {
        cat "$2/fetch.log" >&2
        echo "the source package $1 cannot be had" >&2
        return 1
    }
}

# ---- MariaDB Connector/C: only its own folder of the server's source.
# Built beside OpenSSL, since neither needs the other.
build_mariadb() {
    src=$work/src/mariadb
    fetch "$MARIADB_SOURCE" "$src"
    version=${MARIADB_SOURCE#*:}
    version=${version%%-*}
    tar -xzf "$src/mariadb_$version.orig.tar.gz" -C "$src" "mariadb-$version/libmariadb"
    cc_dir=$src/mariadb-$version/libmariadb
    # The variadic plugin loader cannot be __stdcall; its declaration in
    # mysql.h is not.
    perl -0pi -e 's/\* STDCALL\n(mysql_load_plugin\(MYSQL \*mysql, const char \*name, int type, int argc, \.\.\.\))/*\n$1/' \
        "$cc_dir/libmariadb/ma_client_plugin.c.in"
    if perl -0ne 'exit(/STDCALL\nmysql_load_plugin\(MYSQL/ ? 0 : 1)' "$cc_dir/libmariadb/ma_client_plugin.c.in"; then
        echo "the plugin loader's STDCALL is still there" >&2
        return 1
    fi
    plugins=""
    for p in DIALOG CLIENT_ED25519 CACHING_SHA2_PASSWORD SHA256_PASSWORD AUTH_GSSAPI_CLIENT \
             MYSQL_CLEAR_PASSWORD MYSQL_OLD_PASSWORD PVIO_NPIPE PVIO_SHMEM; do
        plugins="$plugins -DCLIENT_PLUGIN_$p=STATIC"
    done
    # shellcheck disable=SC2086
    cmake -S "$cc_dir" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_C_COMPILER="$cc" \
        -DWITH_SSL=SCHANNEL -DWITH_UNIT_TESTS=OFF -DWITH_CURL=OFF -DWITH_EXTERNAL_ZLIB=OFF -DWITH_ICONV=OFF \
        -DCLIENT_PLUGIN_REPLICATION=OFF $plugins >"$src/configure.log" 2>&1 ||
        { tail -n 30 "$src/configure.log" >&2; return 1; }
    ninja -C "$src/build" -j "$jobs" mariadbclient >"$src/build.log" 2>&1 ||
        { tail -n 30 "$src/build.log" >&2; return 1; }
    mkdir -p "$out/include/mariadb"
    cp "$cc_dir"/include/mysql.h "$cc_dir"/include/errmsg.h "$cc_dir"/include/mariadb_com.h \
       "$cc_dir"/include/mariadb_ctype.h "$cc_dir"/include/mariadb_stmt.h "$cc_dir"/include/ma_list.h \
       "$cc_dir"/include/mariadb_dyncol.h "$cc_dir"/include/mysqld_error.h \
       "$src/build/include/mariadb_version.h" "$out/include/mariadb/"
    cp -r "$cc_dir/include/mariadb/." "$out/include/mariadb/" 2>/dev/null || true
    cp -r "$cc_dir/include/mysql" "$out/include/mariadb/"
    cp "$src/build/libmariadb/libmariadbclient.a" "$out/lib/"
}

# ---- OpenSSL, static, in C only.
build_openssl() {
    src=$work/src/openssl
    fetch "$OPENSSL_SOURCE" "$src"
    (cd "$src" && dpkg-source -x -q ./*.dsc tree >extract.log 2>&1) || { cat "$src/extract.log" >&2; return 1; }
    mkdir -p "$src/build"
    (cd "$src/build" && "$src/tree/Configure" "$openssl_target" no-asm no-shared no-tests no-dso no-module no-legacy \
        no-engine --prefix="$out" --libdir=lib CC="$cc" AR="$cross-ar" RANLIB="$cross-ranlib" \
        RC="$cross-windres" >configure.log 2>&1) || { tail -n 30 "$src/build/configure.log" >&2; return 1; }
    make -C "$src/build" -j "$jobs" build_libs >"$src/build.log" 2>&1 || { tail -n 30 "$src/build.log" >&2; return 1; }
    make -C "$src/build" install_dev >"$src/install.log" 2>&1 || { tail -n 30 "$src/install.log" >&2; return 1; }
    rm -rf "$out/lib/pkgconfig" "$out/bin"
}

# ---- libpq with its common and port objects, against that OpenSSL.
build_libpq() {
    src=$work/src/postgresql
    fetch "$POSTGRESQL_SOURCE" "$src"
    (cd "$src" && dpkg-source -x -q ./*.dsc tree >extract.log 2>&1) || { cat "$src/extract.log" >&2; return 1; }
    b=$src/build
    mkdir -p "$b"
    (cd "$b" && "$src/tree/configure" --host="$host" CC="$cc" --without-readline --without-zlib --without-icu \
        --with-ssl=openssl --disable-nls CPPFLAGS="-I$out/include" LDFLAGS="-L$out/lib" \
        LIBS="-lws2_32 -lcrypt32" >configure.log 2>&1) || { tail -n 30 "$b/configure.log" >&2; return 1; }
    {
        make -C "$b/src/backend" generated-headers &&
        make -C "$b/src/port" -j "$jobs" libpgport_shlib.a &&
        make -C "$b/src/common" -j "$jobs" libpgcommon_shlib.a &&
        make -C "$b/src/interfaces/libpq" -j "$jobs" all-static-lib
    } >"$src/build.log" 2>&1 || { tail -n 30 "$src/build.log" >&2; return 1; }
    # On Windows the library's makefile links a DLL; the archive is made
    # here from the same objects, with the common and port ones, whose
    # names are kept apart by their folder.
    objs=$src/objects
    mkdir -p "$objs/common" "$objs/port"
    (cd "$objs/common" && "$cross-ar" x "$b/src/common/libpgcommon_shlib.a")
    (cd "$objs/port" && "$cross-ar" x "$b/src/port/libpgport_shlib.a")
    for o in "$objs"/common/*.o; do mv "$o" "$objs/common_$(basename "$o")"; done
    for o in "$objs"/port/*.o; do mv "$o" "$objs/port_$(basename "$o")"; done
    for o in "$b"/src/interfaces/libpq/*.o; do
        [ "$(basename "$o")" = win32ver.o ] || cp "$o" "$objs/libpq_$(basename "$o")"
    done
    rm -f "$out/lib/libpq.a"
    "$cross-ar" rcs "$out/lib/libpq.a" "$objs"/*.o
    # libpq's own small pthread emulation would clash with winpthreads,
    # which the C++ runtime brings: its names become libpq's own.
    "$cross-nm" -g --defined-only "$objs/libpq_pthread-win32.o" | awk '$3 ~ /pthread/ { print $3 }' |
        while read -r sym; do echo "$sym _pq_${sym#_}"; done >"$work/pthread.syms"
    [ -s "$work/pthread.syms" ] || { echo "libpq's pthread emulation was not found" >&2; return 1; }
    "$cross-objcopy" --redefine-syms="$work/pthread.syms" "$out/lib/libpq.a"
    "$cross-ranlib" "$out/lib/libpq.a"
    cp "$src/tree/src/interfaces/libpq/libpq-fe.h" "$src/tree/src/include/postgres_ext.h" \
       "$b/src/include/pg_config_ext.h" "$out/include/"
}

build_mariadb >"$work/mariadb.out" 2>&1 &
mariadb=$!
build_openssl
build_libpq
if ! wait "$mariadb"; then
    cat "$work/mariadb.out" >&2
    exit 1
fi
printf '%s\n%s\n%s\n%s\n' "$POSTGRESQL_SOURCE" "$OPENSSL_SOURCE" "$MARIADB_SOURCE" "$compiler" > "$out/versions"
touch "$out/complete"
if mv -T "$out" "$tree" 2>/dev/null; then
    echo "server engines built in $(($(date +%s) - started)) s, cached in $tree"
elif [ ! -f "$tree/complete" ]; then
    echo "cannot place the built engines in $tree" >&2
    exit 1
fi
place_link

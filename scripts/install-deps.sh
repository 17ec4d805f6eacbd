#!/bin/sh
# The one list of Debian packages wkorvors needs to build, test and run.
# As root: installs whatever is missing (one apt-get update first).
# Otherwise: prints the apt-get line that would do it, and fails.
# Silent and quick when everything is already there.
#   install-deps.sh           everything: the builds, the tests, Wine
#   install-deps.sh package   only what building the program and its
#                             Debian package needs (`make package`)
set -eu

# Building the program (the resource scripts are compiled with MinGW's
# windres) and its Debian package (dpkg-buildflags, dpkg-shlibdeps).
BUILD_PACKAGES="
build-essential cmake ninja-build pkg-config make
libfreetype-dev libfontconfig-dev libharfbuzz-dev libfribidi-dev libpng-dev zlib1g-dev
gcc-mingw-w64-i686 binutils-mingw-w64-i686
libsqlite3-dev sqlite3 libpq-dev libssl-dev libmariadb-dev unixodbc-dev
libsdl2-dev libx11-dev libwayland-dev librsvg2-bin
dpkg-dev file
"

# The tests, the benchmarks, the Windows build and its installer.
TEST_PACKAGES="
googletest libgtest-dev libgmock-dev libbenchmark-dev
fonts-dejavu-core fonts-liberation
fonts-wqy-microhei fonts-noto-color-emoji fonts-lohit-deva
g++-mingw-w64-i686 gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix
postgresql postgresql-client
unixodbc odbc-postgresql odbc-mariadb libsqliteodbc
mariadb-server mariadb-client galera-4 rsync
xvfb xauth x11-utils x11-xserver-utils xdotool xclip imagemagick weston libweston-10-dev
valgrind eatmydata
tcl zip unzip perl openssl wine wine64 wine32:i386
desktop-file-utils lintian appstream man-db msitools wixl
"

case "${1:-all}" in
    package) PACKAGES=$BUILD_PACKAGES ;;
    all) PACKAGES="$BUILD_PACKAGES $TEST_PACKAGES" ;;
    *) echo "usage: $0 [package]" >&2; exit 2 ;;
esac

need_update=0
# The Windows build is tested on Wine, whose 32-bit half is an i386
# package, and builds its engines from Debian's source packages.  A
# package build needs neither: SQLite comes from its source package when a
# deb-src entry is there already, and from Debian's library otherwise.
if [ "${1:-all}" = all ]; then
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        [ "$(id -u)" -eq 0 ] || { echo "the i386 architecture is missing: sudo dpkg --add-architecture i386" >&2; exit 1; }
        dpkg --add-architecture i386
        need_update=1
    fi
    src_list=/etc/apt/sources.list.d/wkorvors-src.sources
    if ! grep -rqs '^[[:space:]]*\(deb-src\|Types:.*deb-src\)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        [ "$(id -u)" -eq 0 ] || { echo "no deb-src entry for apt-get source; add one as root" >&2; exit 1; }
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$src_list"
        else
            grep -hs '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list | sed 's/^[[:space:]]*deb[[:space:]]/deb-src /' \
                > /etc/apt/sources.list.d/wkorvors-src.list
        fi
        need_update=1
    fi
    if ! ls /var/lib/apt/lists/*_Sources* >/dev/null 2>&1; then
        need_update=1
    fi
fi

missing=""
for p in $PACKAGES; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
        *"install ok installed"*) ;;
        *) missing="$missing $p" ;;
    esac
done

if [ -z "$missing" ]; then
    [ "$need_update" -eq 1 ] && [ "$(id -u)" -eq 0 ] && apt-get update -qq >/dev/null
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages; install them with:" >&2
    echo "  sudo apt-get install -y$missing" >&2
    exit 1
fi

echo "installing:$missing" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq >/dev/null
# Servers are started by the tests themselves; keep the packages from
# starting system-wide instances during installation.
policy=/usr/sbin/policy-rc.d
created_policy=0
if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' > "$policy"
    chmod +x "$policy"
    created_policy=1
fi
apt-get install -y -qq --no-install-recommends $missing >/dev/null
[ "$created_policy" -eq 1 ] && rm -f "$policy"
exit 0

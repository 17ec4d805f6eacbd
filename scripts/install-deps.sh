#!/bin/sh
# The one list of Debian packages wkorvors needs to build, test and run.
# As root: installs whatever is missing (one apt-get update first).
# Otherwise: prints the apt-get line that would do it, and fails.
# Silent and quick when everything is already there.
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config make
googletest libgtest-dev libgmock-dev libbenchmark-dev
libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-liberation
libpng-dev zlib1g-dev
g++-mingw-w64-i686 binutils-mingw-w64-i686
libsqlite3-dev sqlite3
libpq-dev postgresql postgresql-client
mariadb-server mariadb-client libmariadb-dev
libsdl2-dev xvfb xauth x11-utils xdotool imagemagick
valgrind
"

missing=""
for p in $PACKAGES; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
        *"install ok installed"*) ;;
        *) missing="$missing $p" ;;
    esac
done

[ -z "$missing" ] && exit 0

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

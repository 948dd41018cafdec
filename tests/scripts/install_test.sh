#!/usr/bin/env bash
# Installs the game as a player's system would and plays the installed copy: cmake --install into
# a throwaway root and the Debian package unpacked into another, each started from a folder of its
# own under Xvfb; the installed menu entry, software-centre file and manual page pass their
# validators, lintian finds no error in the package, and the program reports the package's version.
# With CI=true, as root, the package is also installed with apt-get, played from /tmp and removed
# again (even when a check fails).
# Usage: bash tests/scripts/install_test.sh /path/to/zorvane   (from the repository root, after a
# build of every target: the build folder holding the program is the one installed and packaged)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

build=$(dirname "$ZORVANE")
while [ ! -f "$build/CPackConfig.cmake" ]; do
    [ "$build" != / ] || fail "no CPackConfig.cmake in a folder above $ZORVANE"
    build=$(dirname "$build")
done
app_id=org.zorvane.Zorvane
elsewhere="$scratch/elsewhere"
mkdir -p "$elsewhere"

# Checks the files an install holds under PREFIX, with the program in PROGRAM_DIR.
check_installed_files() {
    local prefix=$1 program_dir=$2 size file
    [ -x "$prefix/$program_dir/zorvane" ] || fail "no program in $prefix/$program_dir"
    for file in assets/*.png assets/demo.replay; do
        cmp -s "$file" "$prefix/share/zorvane/$file" ||
            fail "$prefix/share/zorvane/$file differs from $file or is missing"
    done
    for size in 32 64 128 256; do
        local icon="$prefix/share/icons/hicolor/${size}x$size/apps/zorvane.png"
        [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x$size" ] ||
            fail "$icon is missing or not $size pixels square"
    done

    desktop-file-validate "$prefix/share/applications/$app_id.desktop" >"$scratch/validate" 2>&1 ||
        fail "desktop-file-validate: $(cat "$scratch/validate")"
    grep -qx 'Categories=Game;ArcadeGame;' "$prefix/share/applications/$app_id.desktop" ||
        fail "the menu entry is not filed under Game and ArcadeGame"
    appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" \
        >"$scratch/validate" 2>&1 || fail "appstreamcli validate: $(cat "$scratch/validate")"

    local page="$prefix/share/man/man6/zorvane.6.gz"
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$scratch/man.txt" 2>"$scratch/man.err" ||
        fail "man cannot render $page: $(cat "$scratch/man.err")"
    [ ! -s "$scratch/man.err" ] || fail "the manual page renders with warnings: $(cat "$scratch/man.err")"
    local section
    for section in KEYS OPTIONS FILES; do
        grep -q "^$section" "$scratch/man.txt" || fail "the manual page has no $section section"
    done

    # The score server, its manual page and its systemd unit.
    [ -x "$prefix/$program_dir/zorvane-server" ] || fail "no score server in $prefix/$program_dir"
    page="$prefix/share/man/man6/zorvane-server.6.gz"
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$scratch/man.txt" 2>"$scratch/man.err" ||
        fail "man cannot render $page: $(cat "$scratch/man.err")"
    [ ! -s "$scratch/man.err" ] || fail "$page renders with warnings: $(cat "$scratch/man.err")"
    grep -q "^LIMITS" "$scratch/man.txt" || fail "the server's manual page has no LIMITS section"
    [ -f "$prefix/share/doc/zorvane/examples/zorvane-server.service" ] ||
        fail "no example zorvane-server.service"
}

check "cmake --install into a throwaway root under another prefix: every file in its place"
destdir="$scratch/destdir"
DESTDIR="$destdir" cmake --install "$build" --prefix /opt/zorvane >"$scratch/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$scratch/install.log")"
check_installed_files "$destdir/opt/zorvane" bin

generator=$(find "$build" -maxdepth 2 -type f -name make_assets -perm -u+x | head -n 1)
if [ -n "$generator" ]; then
    check "the installed icons are the ones the asset generator draws"
    mkdir -p "$scratch/icons"
    "$generator" --icons "$scratch/icons" || fail "make_assets --icons failed"
    for size in 32 64 128 256; do
        cmp -s "$scratch/icons/zorvane-$size.png" \
            "$destdir/opt/zorvane/share/icons/hicolor/${size}x$size/apps/zorvane.png" ||
            fail "dist/icons/zorvane-$size.png is stale: run make_assets --icons dist/icons"
    done
fi

check "cpack builds the Debian package: version of the project, libraries' packages as depends"
mkdir -p "$scratch/package"
(cd "$scratch/package" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package") \
    >"$scratch/cpack.log" 2>&1 || fail "cpack failed: $(tail -n 20 "$scratch/cpack.log")"
package=$(find "$scratch/package" -maxdepth 1 -name 'zorvane_*.deb' | head -n 1)
[ -n "$package" ] || fail "cpack made no zorvane_*.deb: $(tail -n 20 "$scratch/cpack.log")"
version=$(dpkg-deb -f "$package" Version)
project_version=$(sed -n 's/^project(zorvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
info "$(basename "$package"): $(stat -c %s "$package") bytes; Depends: $(dpkg-deb -f "$package" Depends)"
[ "$version" = "$project_version" ] || fail "package version $version, project $project_version"
dpkg-deb -f "$package" Depends | grep -q 'libsdl2-2.0-0' || fail "the package does not depend on SDL"
dpkg-deb -f "$package" Depends | grep -q 'libfreeimage3' ||
    fail "the package does not depend on FreeImage"
dpkg-deb --ctrl-tarfile "$package" | tar -t | grep -qE 'preinst|postinst|prerm|postrm' &&
    fail "the package has maintainer scripts"

check "the package unpacked with dpkg -x: every file in its place, the program in /usr/games"
debroot="$scratch/debroot"
dpkg -x "$package" "$debroot" || fail "dpkg -x failed"
check_installed_files "$debroot/usr" games

check "the installed program names the package's version"
for program in "$destdir/opt/zorvane/bin/zorvane" "$debroot/usr/games/zorvane"; do
    said=$(cd "$elsewhere" && timeout 10 "$program" --version 2>&1) ||
        fail "$program --version failed: $said"
    [ "$said" = "zorvane $version" ] || fail "$program --version says \"$said\", not zorvane $version"
done

check "the manual page describes every option the program's --help lists"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$debroot/usr/share/man/man6/zorvane.6.gz" >"$scratch/man.txt" \
    2>/dev/null
options=$(timeout 10 "$debroot/usr/games/zorvane" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || fail "--help lists no options"
for option in $options; do
    grep -qF -- "$option" "$scratch/man.txt" || fail "the manual page does not describe $option"
done

check "lintian finds no error in the package"
lintian --fail-on error "$package" >"$scratch/lintian.txt" 2>&1 ||
    fail "lintian: $(cat "$scratch/lintian.txt")"
grep -E '^[EW]: ' "$scratch/lintian.txt" | while read -r line; do info "lintian $line"; done

start_xvfb

check "the program installed by cmake --install, started from another folder, shows the title"
expect_title_then_escape "$elsewhere" "$destdir/opt/zorvane/bin/zorvane"

check "the program unpacked from the package, started from another folder, shows the title"
expect_title_then_escape "$elsewhere" "$debroot/usr/games/zorvane"

# Installing for real changes the machine: only in CI (a throwaway machine), as root, and only
# when no zorvane package is installed already; removed again whatever happens.
if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ] && ! dpkg-query -W zorvane >/dev/null 2>&1; then
    check "installed with apt-get as a player would, started from /tmp, then removed"
    remove_package() {
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 zorvane \
            >/dev/null 2>&1
    }
    trap 'remove_package; cleanup' EXIT
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        -o DPkg::Lock::Timeout=300 "$package" >"$scratch/apt.log" 2>&1 ||
        fail "apt-get install failed: $(tail -n 20 "$scratch/apt.log")"
    expect_title_then_escape /tmp /usr/games/zorvane
    remove_package || fail "apt-get purge failed"
    [ ! -e /usr/games/zorvane ] && [ ! -e /usr/share/zorvane ] ||
        fail "files stay behind after the package is removed"
else
    info "installing with apt-get runs only with CI=true, as root, without zorvane installed"
fi

echo "PASS: install"

#!/usr/bin/env bash
# Where the game finds its pictures: assets/ in the current folder first, then the data folder
# installed beside the program (<prefix>/share/zorvane/ for <prefix>/bin/zorvane), so a copy laid
# out like an install starts from any folder; when neither has them, the error names both places.
# Usage: bash tests/scripts/data_folder_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

# A copy of the program laid out as an install, moved to a folder of its own.
prefix="$scratch/moved prefix"
mkdir -p "$prefix/bin" "$prefix/share/zorvane/assets"
cp "$ZORVANE" "$prefix/bin/zorvane"
cp assets/*.png "$prefix/share/zorvane/assets/"
elsewhere="$scratch/elsewhere"
mkdir -p "$elsewhere"

# Runs a program without a display in a folder; sets status and leaves its errors in stderr.
run_without_display() {
    local program=$1 folder=$2
    (cd "$folder" && unset DISPLAY WAYLAND_DISPLAY && export SDL_VIDEODRIVER=dummy && timeout -k 5 20 "$program") >/dev/null \
        2>"$scratch/stderr"
    status=$?
}

check "neither place has assets/: the error names the current folder and the installed one"
run_without_display "$ZORVANE" "$elsewhere"
build_prefix=$(cd "$(dirname "$ZORVANE")/.." && pwd)
expected="File not found: assets/background.png (looked for assets/ in $elsewhere/ and $build_prefix/share/zorvane/)"
grep -qxF "$expected" "$scratch/stderr" ||
    fail "stderr does not read \"$expected\"; it reads: $(cat "$scratch/stderr")"
[ "$status" -eq 1 ] || fail "exit status $status, not 1"

check "the installed folder is read when the current folder has no assets/: its file is named"
cp "$prefix/share/zorvane/assets/background.png" "$scratch/background.png"
echo "not a picture" >"$prefix/share/zorvane/assets/background.png"
run_without_display "$prefix/bin/zorvane" "$elsewhere"
expected="Cannot read image: $prefix/share/zorvane/assets/background.png"
grep -qxF "$expected" "$scratch/stderr" ||
    fail "stderr does not read \"$expected\"; it reads: $(cat "$scratch/stderr")"
[ "$status" -eq 1 ] || fail "exit status $status, not 1"

start_xvfb

check "the current folder's assets/ come first: the broken installed backdrop is never read"
expect_title_then_escape "$PWD" "$prefix/bin/zorvane"

check "the moved copy started from another folder finds its pictures, plays, and quits with 0"
mv "$scratch/background.png" "$prefix/share/zorvane/assets/background.png"
expect_title_then_escape "$elsewhere" "$prefix/bin/zorvane"

echo "PASS: data folder"

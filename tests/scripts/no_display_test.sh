#!/usr/bin/env bash
# Without a display the program ends at once with "No display: ..." and status 1, rather than
# running unseen; a headless video driver asked for by name still runs.
# Usage: bash tests/scripts/no_display_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

# Runs the program from the repository root with the given environment changes; sets status.
run_with() {
    (unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER && exec env "$@" timeout -k 5 10 "$ZORVANE") \
        >"$scratch/stdout" 2>"$scratch/stderr"
    status=$?
}

for setting in "NO_DISPLAY=1" "DISPLAY=:987"; do
    check "$setting: the program ends at once with \"No display:\" and status 1"
    SECONDS=0
    run_with "$setting"
    info "status $status after $SECONDS s; stderr: $(grep 'No display' "$scratch/stderr")"
    [ "$status" -eq 1 ] || fail "status $status, not 1; stderr: $(cat "$scratch/stderr")"
    [ "$SECONDS" -le 5 ] || fail "it took $SECONDS s to give up"
    grep -qE '^No display: .+' "$scratch/stderr" || fail "no \"No display:\" line: $(cat "$scratch/stderr")"
done

for driver in dummy offscreen; do
    check "SDL_VIDEODRIVER=$driver: the program runs until stopped"
    run_with SDL_VIDEODRIVER=$driver
    [ "$status" -eq 124 ] || fail "status $status: it did not run; stderr: $(cat "$scratch/stderr")"
    if grep -q 'No display' "$scratch/stderr"; then fail "it said: $(cat "$scratch/stderr")"; fi
done

echo "PASS: no display"

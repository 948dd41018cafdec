#!/usr/bin/env bash
# The command line and the settings file as a player meets them: --help and --version answer and
# end well; an unknown option or a bad value gives one line naming it, the usage, exit status 2;
# a broken settings file is named with its line on standard error and left as it was.
# Usage: bash tests/scripts/command_line_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

# Runs the program without a display, from an empty folder, with its settings under scratch.
run() {
    mkdir -p "$scratch/empty"
    (cd "$scratch/empty" && unset DISPLAY WAYLAND_DISPLAY && export SDL_VIDEODRIVER=dummy &&
        XDG_CONFIG_HOME="$scratch/config" timeout -k 5 20 "$ZORVANE" "$@") \
        >"$scratch/stdout" 2>"$scratch/stderr"
    status=$?
}

check "--help lists the options and ends with status 0"
run --help
[ "$status" -eq 0 ] || fail "--help ended with status $status"
for option in --fullscreen --windowed --scale --integer-scale --smooth --difficulty --version; do
    grep -qe "$option" "$scratch/stdout" || fail "--help does not list $option"
done
[ ! -s "$scratch/stderr" ] || fail "--help wrote to stderr: $(cat "$scratch/stderr")"

check "--version prints the name and version"
run --version
[ "$status" -eq 0 ] || fail "--version ended with status $status"
grep -qE '^zorvane [0-9]+\.[0-9]+\.[0-9]+$' "$scratch/stdout" ||
    fail "--version printed: $(cat "$scratch/stdout")"

check "bad options: one line naming the option, the usage, status 2, no game started"
for arguments in "--bogus" "--scale 0" "--scale many" "--difficulty wild" "--smooth --integer-scale"; do
    # shellcheck disable=SC2086  # the arguments are split on purpose
    run $arguments
    named=${arguments%% *}
    [ "$status" -eq 2 ] || fail "'$arguments' ended with status $status, not 2"
    [ "$(wc -l <"$scratch/stderr")" -eq 2 ] || fail "'$arguments' wrote: $(cat "$scratch/stderr")"
    head -n1 "$scratch/stderr" | grep -qe "$named" ||
        fail "'$arguments': the error does not name $named: $(head -n1 "$scratch/stderr")"
    sed -n 2p "$scratch/stderr" | grep -q '^Usage: zorvane \[OPTIONS\]' ||
        fail "'$arguments': no usage line: $(cat "$scratch/stderr")"
    [ ! -s "$scratch/stdout" ] || fail "'$arguments' started the game: $(cat "$scratch/stdout")"
done

check "a broken settings file: a warning with its line, the file left as it was"
mkdir -p "$scratch/config/zorvane"
settings="$scratch/config/zorvane/settings.toml"
printf 'scale = 2\nfullscreen = sometimes\n' >"$settings"
cp "$settings" "$scratch/settings.before"
run
grep -qF "warning: $settings:2: " "$scratch/stderr" ||
    fail "no warning naming the file and line 2: $(cat "$scratch/stderr")"
cmp -s "$settings" "$scratch/settings.before" || fail "the broken settings file was changed"
info "$(grep -F warning "$scratch/stderr")"

#!/usr/bin/env bash
# Takes screenshots of the real program under Xvfb: the title screen, a moment of play and a
# moment later, paused, then the options and the controls menus opened from the pause menu, as
# title.png, play.png, paused.png, options.png and controls.png; the world scores screen and the
# daily challenge's line on the title as world_scores.png and daily.png, against a score server of
# its own on the loopback; and the banner between two waves as wave.png, from the golden replay of
# a cleared wave shown in a window (about a minute and a half in). They go in the output folder,
# by default a new temporary one (printed at the end). The README's pictures in
# tools/screenshots/ change only when that folder is named. Run from anywhere after a build
# (with zorvane-server and make_finished_games), e.g.
#   bash tools/screenshots.sh build/zorvane                     # into a temporary folder
#   bash tools/screenshots.sh build/zorvane tools/screenshots   # replaces the README's pictures
set -euo pipefail
program=${1:-build/zorvane}
output=${2:-}
if [ -z "$output" ]; then
    output=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-screenshots.XXXXXX")
else
    mkdir -p "$output"
fi
output=$(cd "$output" && pwd)
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
cd "$(dirname "$0")/.."
# shellcheck source-path=SCRIPTDIR
source tests/scripts/lib.sh
set +u
require_program "$program"

start_xvfb
# A few games kept, so that the title shows its best scores with their names.
mkdir -p "$XDG_DATA_HOME/zorvane"
cat >"$XDG_DATA_HOME/zorvane/scores" <<'TABLE'
zorvane scores 2
12340 normal 2026-12-01T20:15:00 301 "ANN"
8810 hard 2026-12-02T21:00:00 195 "BOB"
5270 normal 2026-12-03T22:45:10 142 "ZED"
2460 easy 2026-12-04T18:30:00 98 "K 9"
990 arcade 2026-12-05T19:10:00 21 "ANN"
TABLE
start_game "$PWD"
window=$(find_window Zorvane 20)
[ -n "$window" ] || fail "no window titled Zorvane"
sleep 2
screenshot "$window" title
cp "$scratch/title.png" "$output/title.png"

xdotool key --window "$window" Return
sleep 1.5
# Two shots from a moving ship, so that bullets are on show.
for direction in Left Right; do
    xdotool keydown --window "$window" "$direction" space
    sleep 0.4
    xdotool keyup --window "$window" "$direction" space
    sleep 0.5
done
screenshot "$window" play
cp "$scratch/play.png" "$output/play.png"
xdotool key --window "$window" p
sleep 0.5
screenshot "$window" paused
cp "$scratch/paused.png" "$output/paused.png"
# The pause menu's "Options", then down to the controls.
for key in Down Return; do
    xdotool key --window "$window" "$key"
    sleep 0.2
done
sleep 0.3
screenshot "$window" options
cp "$scratch/options.png" "$output/options.png"
for key in Up Up Return; do
    xdotool key --window "$window" "$key"
    sleep 0.2
done
sleep 0.3
screenshot "$window" controls
cp "$scratch/controls.png" "$output/controls.png"
# Back to the pause menu, where Escape quits.
for key in Escape Escape; do
    xdotool key --window "$window" "$key"
    sleep 0.2
done
xdotool keydown --window "$window" Escape
wait_for_exit 10
xdotool keyup Escape

# The world scores screen, then the daily challenge's line on the title, against a score server on
# the loopback holding the games of a dozen players, the player's own among them (games played by
# the program's own tool, sent as the game sends them).
build=$(dirname "$program")
server="$build/zorvane-server"
maker="$build/make_finished_games"
[ -x "$server" ] && [ -x "$maker" ] || fail "build zorvane-server and make_finished_games first"
# shellcheck source-path=SCRIPTDIR
source tests/scripts/server_lib.sh
trap 'stop_servers; cleanup' EXIT
start_server "$scratch/server.log" --database "$scratch/boards.sqlite"
today=$(date -u +%Y-%m-%d)
mkdir -p "$scratch/usual" "$scratch/daily"
"$maker" "$scratch/usual" 12 normal >/dev/null || fail "cannot make the games"
"$maker" "$scratch/daily" 12 "daily-$today" >/dev/null || fail "cannot make the daily games"
names=(ACE BOB ZED KAY MAX EVE RAY SUE TIM LEA ODO JO)
send() {  # file, player's number, name: prints the server's answer
    curl -s -m 60 -X POST --data-binary "@$1" -H "X-Player-Name: $3" \
        -H "X-Player-Token: $(token "$2")" "http://$address/api/v1/games"
}
for i in $(seq 0 11); do
    send "$scratch/usual/game-$i.replay" "$((i + 1))" "${names[$i]}" >/dev/null
    send "$scratch/daily/game-$i.replay" "$((i + 1))" "${names[$i]}" >/dev/null
done
# The player's own games, under the player's token.
token 4242 >"$XDG_DATA_HOME/zorvane/player_token"
send "$scratch/usual/game-5.replay" 4242 ANN >/dev/null
answer=$(send "$scratch/daily/game-7.replay" 4242 ANN)
daily_score=$(sed -n 's/.*"score":\([0-9]*\).*/\1/p' <<<"$answer")
[ -n "$daily_score" ] || fail "the daily game was not ranked: $answer"
printf '%s normal %sT08:30:12 140 daily-%s "ANN"\n' "$daily_score" "$today" "$today" \
    >>"$XDG_DATA_HOME/zorvane/scores"
sed -i '1s/.*/zorvane scores 4/' "$XDG_DATA_HOME/zorvane/scores"
sed -i 's/^\([0-9]* [a-z]* [0-9T:-]* [0-9]*\) \("[A-Z0-9 ]*"\)$/\1 waves \2/' \
    "$XDG_DATA_HOME/zorvane/scores"
start_game "$PWD" "$program" --score-server "http://$address"
window=$(find_window Zorvane 20)
[ -n "$window" ] || fail "no window titled Zorvane"
sleep 1
for key in Down Down Down Down Return; do
    xdotool key --window "$window" "$key"
    sleep 0.2
done
sleep 2
screenshot "$window" world_scores
cp "$scratch/world_scores.png" "$output/world_scores.png"
for key in Escape Up; do
    xdotool key --window "$window" "$key"
    sleep 0.2
done
sleep 0.5
screenshot "$window" daily
cp "$scratch/daily.png" "$output/daily.png"
xdotool keydown --window "$window" Escape
wait_for_exit 10
xdotool keyup Escape
stop_servers

# The banner is drawn in its own green: the first picture with a band of it is the one.
start_game "$PWD" "$program" --replay "$PWD/tests/replays/wave-cleared.replay"
window=$(find_window Zorvane 40)
[ -n "$window" ] || fail "no window for the replay"
sleep 90
banner=""
for _ in $(seq 1 40); do
    timeout 20 import -window "$window" "png:$scratch/wave.png" || fail "no screenshot of the replay"
    green=$(convert "$scratch/wave.png" -crop 800x30+0+230 +repage -fill black +opaque "#60FFA0" \
        -fill white -opaque "#60FFA0" -format "%[fx:round(mean*w*h)]" info:)
    if [ "$green" -gt 500 ]; then
        banner=yes
        break
    fi
    sleep 0.3
done
[ -n "$banner" ] || fail "the replay showed no wave's banner"
cp "$scratch/wave.png" "$output/wave.png"
xdotool keydown --window "$window" Escape
wait_for_exit 10
xdotool keyup Escape
echo "wrote title.png, play.png, paused.png, options.png, controls.png, world_scores.png," \
    "daily.png and wave.png in $output"

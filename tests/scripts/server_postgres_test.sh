#!/usr/bin/env bash
# Two score server processes on one PostgreSQL database rank into one board: 40 finished games
# sent to both at once, 20 clients, each ranked once, both showing the same board with ranks 1
# to 40. Runs in a throwaway cluster of its own (tests/server/postgres_cluster.sh) unless
# ZORVANE_TEST_POSTGRES names one.
# Usage: bash tests/scripts/server_postgres_test.sh /path/to/zorvane   (from the repository root)
if [ -z "${ZORVANE_TEST_POSTGRES:-}" ]; then
    exec bash "$(dirname "$0")/../server/postgres_cluster.sh" bash "$0" "$@"
fi
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"
source "$(dirname "$0")/server_lib.sh"
find_server_tools

games="$scratch/games"
mkdir -p "$games"
"$maker" "$games" 40 || fail "cannot make the finished games"
ls "$games"/*.replay >"$scratch/first"
check "two servers on one PostgreSQL rank into one board"
start_server "$scratch/pg1.log" --database "$ZORVANE_TEST_POSTGRES"
first_address=$address
start_server "$scratch/pg2.log" --database "$ZORVANE_TEST_POSTGRES"
second_address=$address
head -n 40 "$scratch/first" | awk -v a="$first_address" -v b="$second_address" \
    '{ print $0, NR, (NR % 2 ? a : b) }' |
    xargs -P 20 -L 1 bash -c 'address=$2 submit "$0" "$1"' >"$scratch/pg.answers"
[ "$(awk '$2 == 201' "$scratch/pg.answers" | wc -l)" -eq 40 ] ||
    fail "not every game on PostgreSQL was ranked: $(awk '$2 != 201' "$scratch/pg.answers" | head -n 3)"
one=$(curl -s "http://$first_address/api/v1/boards/arcade?limit=100")
two=$(curl -s "http://$second_address/api/v1/boards/arcade?limit=100")
[ "$one" = "$two" ] || fail "the two servers show different boards"
[ "$(grep -o '"rank":' <<<"$one" | wc -l)" -eq 40 ] || fail "the board holds other than 40"
ranks=$(grep -o '"rank":[0-9]*' <<<"$one" | cut -d: -f2 | tr '\n' ' ')
[ "$ranks" = "$(seq -s ' ' 40) " ] || fail "ranks are not 1 to 40: $ranks"
info "40 games through two servers, one board"

echo "PASS"

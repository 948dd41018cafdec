#!/usr/bin/env bash
# The score server as its players meet it, on the loopback: 100 finished games sent by 20 clients
# at once are all ranked (201) with the scores the server measured; the same games sent again get
# their entries back (200); then another 100 are sent and the server is killed (kill -9) while
# they are under way: after a restart every game that was answered 201 is on the board, and every
# entry on the board is whole (its recording reads back byte for byte). Then the command line's
# refusals: a port taken, a damaged database, a bad option: one line, status non-zero, nothing
# changed; TERM stops it cleanly.
# Usage: bash tests/scripts/server_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

source "$(dirname "$0")/server_lib.sh"
find_server_tools

games="$scratch/games"
mkdir -p "$games"
"$maker" "$games" 200 || fail "cannot make the finished games"
ls "$games"/game-{0..99}.replay >"$scratch/first" 2>/dev/null
ls "$games"/game-{100..199}.replay >"$scratch/second" 2>/dev/null

check "100 finished games from 20 clients at once are ranked"
database="$scratch/boards.sqlite"
start_server "$scratch/server1.log" --database "$database"
export address
# Meanwhile a client sends a submission a byte a second: it must be cut off (after 30 s).
python3 - "$address" >"$scratch/slow.out" 2>&1 <<'SLOW' &
import socket, sys, time
host, port = sys.argv[1].rsplit(":", 1)
connection = socket.create_connection((host, int(port)))
request = (b"POST /api/v1/games HTTP/1.1\r\nHost: x\r\nContent-Length: 200\r\n"
           b"X-Player-Name: ACE\r\nX-Player-Token: 00112233445566778899aabbccddeeff\r\n\r\n")
start = time.time()
try:
    for byte in request + b"Z" * 200:
        connection.send(bytes([byte]))
        connection.settimeout(1.0)
        try:
            if connection.recv(100) == b"":
                break
        except socket.timeout:
            pass
except OSError:
    pass
print("cut after %.0f s" % (time.time() - start))
SLOW
slow=$!
awk '{ print $0, NR % 20 }' "$scratch/first" |
    xargs -P 20 -L 1 bash -c 'submit "$0" "$1"' >"$scratch/first.answers"
created=$(awk '$2 == 201' "$scratch/first.answers" | wc -l)
[ "$created" -eq 100 ] || fail "$created of 100 answered 201: $(awk '$2 != 201' "$scratch/first.answers" | head -n 3)"
board=$(curl -s "http://$address/api/v1/boards/arcade?limit=100")
[ "$(grep -o '"id":' <<<"$board" | wc -l)" -eq 100 ] || fail "the board holds other than 100 entries"
info "100 answered 201, 100 on the board"
wait "$slow"
seconds=$(sed -n 's/cut after \([0-9]*\) s/\1/p' "$scratch/slow.out")
[ -n "$seconds" ] && [ "$seconds" -ge 29 ] && [ "$seconds" -le 45 ] ||
    fail "a client sending a byte a second was not cut off after 30 s: $(cat "$scratch/slow.out")"
info "a client sending a byte a second was cut off after $seconds s"

check "the same games sent again are the same entries"
awk '{ print $0, (NR % 20) + 50 }' "$scratch/first" | head -n 20 |
    xargs -P 20 -L 1 bash -c 'submit "$0" "$1"' >"$scratch/again.answers"
[ "$(awk '$2 == 200' "$scratch/again.answers" | wc -l)" -eq 20 ] || fail "a game sent again was not answered 200"
# The same id and score (the rank moves as others join the board).
same() { sed -e 's/"rank":[0-9]*,//' <<<"$1"; }
while read -r file status entry; do
    first=$(awk -v f="$file" '$1 == f { print $3 }' "$scratch/first.answers")
    [ "$(same "$entry")" = "$(same "$first")" ] || fail "$file again: $entry, first $first"
done <"$scratch/again.answers"

check "kill -9 while another 100 are under way: every 201 is on the board after a restart"
awk '{ print $0, NR % 20 }' "$scratch/second" |
    xargs -P 20 -L 1 bash -c 'submit "$0" "$1"' >"$scratch/second.answers" &
sender=$!
for _ in $(seq 200); do
    [ "$(wc -l <"$scratch/second.answers")" -ge 30 ] && break
    sleep 0.05
done
kill -9 "${server_pids[0]}"
wait "$sender" 2>/dev/null
stop_servers
start_server "$scratch/server2.log" --database "$database"
ids=""
after=""
while :; do
    page=$(curl -s "http://$address/api/v1/boards/arcade?limit=100${after:+&after=$after}")
    ids+=" $(grep -o '"id":[0-9]*' <<<"$page" | cut -d: -f2 | tr '\n' ' ')"
    after=$(sed -n 's/.*"next":"\([0-9.]*\)".*/\1/p' <<<"$page")
    [ -n "$after" ] || break
done
answered=$(awk '$2 == 201' "$scratch/second.answers" | wc -l)
info "$answered of the second 100 were answered 201 before the kill"
[ "$answered" -gt 0 ] || fail "none of the second 100 was answered before the kill"
for id in $(awk '$2 == 201' "$scratch/first.answers" "$scratch/second.answers" |
    sed -n 's/.*"id":\([0-9]*\).*/\1/p'); do
    grep -qw "$id" <<<"$ids" || fail "entry $id was answered 201 and is not on the board"
done
# Every entry on the board is whole: its recording reads back as one of the games sent.
(cd "$games" && sha256sum ./*.replay | cut -d' ' -f1 | sort) >"$scratch/sent.sums"
count=0
for id in $ids; do
    sum=$(curl -s "http://$address/api/v1/games/$id/replay" | sha256sum | cut -d' ' -f1)
    grep -q "$sum" "$scratch/sent.sums" || fail "entry $id's recording is not one that was sent"
    count=$((count + 1))
done
info "$count entries on the board, each whole"
# Sent again, the second 100 are each ranked once: 201 for those the kill lost, 200 for the rest.
awk '{ print $0, NR % 20 }' "$scratch/second" |
    xargs -P 20 -L 1 bash -c 'submit "$0" "$1"' >"$scratch/resent.answers"
[ "$(awk '$2 == 200 || $2 == 201' "$scratch/resent.answers" | wc -l)" -eq 100 ] ||
    fail "a game of the second 100 sent again was refused"
first_page=$(curl -s "http://$address/api/v1/boards/arcade?limit=100")
after=$(sed -n 's/.*"next":"\([0-9.]*\)".*/\1/p' <<<"$first_page")
page=$(curl -s "http://$address/api/v1/boards/arcade?limit=100&after=$after")
[ "$(grep -o '"id":' <<<"$page" | wc -l)" -eq 100 ] ||
    fail "not 200 entries after sending again: $(awk '{ print $2 }' "$scratch/resent.answers" | sort | uniq -c | tr '\n' ' ') $(grep -o '"id":' <<<"$page" | wc -l) after $after"

check "the command line's refusals: one line, status non-zero, nothing changed"
before=$(sha256sum "$database")
"$server" --listen "$address" --database "$scratch/new.sqlite" >"$scratch/taken.out" 2>&1 &&
    fail "a second server started on a port taken"
[ "$(wc -l <"$scratch/taken.out")" -eq 1 ] || fail "port taken: $(cat "$scratch/taken.out")"
[ ! -e "$scratch/new.sqlite" ] || fail "a server refused on a port taken made its database"
stop_servers
printf 'not a database at all%.0s' $(seq 400) >"$scratch/damaged.sqlite"
damaged=$(sha256sum "$scratch/damaged.sqlite")
"$server" --listen 127.0.0.1:0 --database "$scratch/damaged.sqlite" >"$scratch/damaged.out" 2>&1 &&
    fail "a server started on a damaged database"
[ "$(wc -l <"$scratch/damaged.out")" -eq 1 ] || fail "damaged: $(cat "$scratch/damaged.out")"
[ "$(sha256sum "$scratch/damaged.sqlite")" = "$damaged" ] || fail "the damaged database was changed"
"$server" --listen nowhere >"$scratch/bad.out" 2>&1 && fail "a bad address was taken"
[ "$(wc -l <"$scratch/bad.out")" -eq 1 ] || fail "bad address: $(cat "$scratch/bad.out")"
[ "$(sha256sum "$database")" = "$before" ] || fail "a refused start changed the database"

check "TERM stops the server cleanly"
start_server "$scratch/server3.log" --database "$database"
kill -TERM "${server_pids[0]}"
wait "${server_pids[0]}" || fail "the server ended with status $? on TERM"
server_pids=()
grep -q "stopped" "$scratch/server3.log" || fail "no stop line: $(cat "$scratch/server3.log")"

echo "PASS"

# shellcheck shell=bash
# The score server's scripted tests share these: starting servers on free ports, sending games
# as the game does. Sourced after lib.sh with server set to the program's path.

token() { printf '%032x' "$1"; }
server_pids=()
stop_servers() {
    for pid in "${server_pids[@]}"; do kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
    server_pids=()
}
trap 'stop_servers; cleanup' EXIT

# Starts a server on a free port; sets address to where it listens.
start_server() {
    local log="$1"
    shift
    "$server" --listen 127.0.0.1:0 --per-minute 100000 --per-day 100000 "$@" >"$log" 2>&1 &
    server_pids+=($!)
    for _ in $(seq 100); do
        address=$(sed -n 's|.*listening on http://\([0-9.:]*\),.*|\1|p' "$log")
        [ -n "$address" ] && return 0
        sleep 0.1
    done
    fail "the server did not start: $(cat "$log")"
}

# Sends game file $1 as player number $2 to $address, as the game does: again a second later
# while the server answers 503 (busy verifying). Prints "file status body".
submit() {
    local body status
    for _ in $(seq 120); do
        body=$(curl -s -m 120 -w '\n%{http_code}' -X POST --data-binary "@$1" \
            -H "X-Player-Name: P$(( $2 % 100 ))" -H "X-Player-Token: $(token "$2")" \
            -H 'Content-Type: application/octet-stream' "http://$address/api/v1/games")
        status=$(tail -n 1 <<<"$body")
        [ "$status" = 503 ] || break
        sleep 0.3
    done
    printf '%s %s %s\n' "$(basename "$1")" "$status" "$(head -n 1 <<<"$body")"
}
export -f submit token
export server


# Sets server and maker to the score server and the finished games' tool beside the program
# under test, failing when either (or curl) is missing.
find_server_tools() {
    local build
    build=$(dirname "$ZORVANE")
    server="$build/zorvane-server"
    maker="$build/make_finished_games"
    [ -x "$server" ] || fail "no $server: build the target zorvane-server"
    [ -x "$maker" ] || fail "no $maker: build the target make_finished_games"
    command -v curl >/dev/null || fail "curl is not installed (tools/setup.sh test)"
}

# Starts a listener on the loopback that takes every connection and holds it, reading nothing and
# answering nothing (it writes "accepted" to $scratch/listener.log for each); sets listener to its
# process and hang_port to its port. (scratch comes from lib.sh; the callers kill the listener.)
# shellcheck disable=SC2154,SC2034
start_silent_listener() {
    python3 - >"$scratch/listener.log" 2>&1 <<'LISTENER' &
import socket
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(16)
print(server.getsockname()[1], flush=True)
held = []
while True:
    connection, _ = server.accept()
    held.append(connection)
    print("accepted", flush=True)
LISTENER
    listener=$!
    for _ in $(seq 50); do [ -s "$scratch/listener.log" ] && break; sleep 0.1; done
    hang_port=$(head -n 1 "$scratch/listener.log")
    [ -n "$hang_port" ] || fail "the listener did not start: $(cat "$scratch/listener.log")"
}

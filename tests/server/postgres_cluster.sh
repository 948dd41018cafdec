#!/usr/bin/env bash
# Runs a command against a throwaway PostgreSQL cluster: initdb in a temporary folder, the server
# on a Unix socket there (no TCP port), the command with ZORVANE_TEST_POSTGRES set to its address,
# then the cluster stopped and removed. As root the cluster runs as nobody (PostgreSQL refuses
# root). Usage: postgres_cluster.sh COMMAND [ARGUMENTS...]
set -euo pipefail

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "postgres_cluster.sh: PostgreSQL's server is not installed (tools/setup.sh test)" >&2
    exit 1
fi
folder=$(mktemp -d /tmp/zorvane-pg.XXXXXX)
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$folder"
    chmod 0755 "$folder"
    as_owner=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
stop() {
    "${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$folder"
}
trap stop EXIT
cd "$folder"
"${as_owner[@]}" "$bin/initdb" -D "$folder/data" -U zorvane --auth=trust -E UTF8 --no-sync \
    >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log" >&2; exit 1; }
"${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w \
    -o "-c listen_addresses='' -c unix_socket_directories='$folder' -c fsync=off" start \
    >/dev/null || { cat "$folder/server.log" >&2; exit 1; }
cd - >/dev/null
export ZORVANE_TEST_POSTGRES="postgresql://zorvane@/postgres?host=$folder"
"$@"

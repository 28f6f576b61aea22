#!/usr/bin/env bash
# Installs what is missing, builds once, and runs every test suite on SQLite
# and on a throwaway PostgreSQL cluster (unix socket in a temporary folder).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh

PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
PGTMP=$(mktemp -d /tmp/nuri-pg.XXXXXX)
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres:postgres "$PGTMP"
  as_pg=(runuser -u postgres --)
fi
cleanup() {
  "${as_pg[@]}" "$PGBIN/pg_ctl" -D "$PGTMP/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PGTMP"
}
trap cleanup EXIT

PGPORT=55432
"${as_pg[@]}" "$PGBIN/initdb" -D "$PGTMP/data" -A trust -U nuri -E UTF8 --locale=C.UTF-8 >"$PGTMP/initdb.log" 2>&1 \
  || { cat "$PGTMP/initdb.log"; exit 1; }
"${as_pg[@]}" "$PGBIN/pg_ctl" -D "$PGTMP/data" -l "$PGTMP/server.log" -w \
  -o "-c listen_addresses='' -k $PGTMP -p $PGPORT -c fsync=off -c synchronous_commit=off -c max_connections=200" start >/dev/null \
  || { cat "$PGTMP/server.log"; exit 1; }
"$PGBIN/createdb" -h "$PGTMP" -p $PGPORT -U nuri nuri_test

export NURI_PG_HOST="$PGTMP" NURI_PG_PORT=$PGPORT NURI_PG_USER=nuri NURI_PG_DATABASE=nuri_test NURI_PG_REQUIRED=1
export QT_QPA_PLATFORM=offscreen
(cd build && ctest --output-on-failure -j"$(nproc)" "$@")
# the Debian package, installed, started and removed (only for a full run)
[ $# -eq 0 ] && ./scripts/package-test.sh
exit 0

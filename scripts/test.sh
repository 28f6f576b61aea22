#!/usr/bin/env bash
# Installs what is missing, builds once, and runs every test suite on SQLite
# and on a throwaway PostgreSQL cluster (unix socket in a temporary folder).
set -euo pipefail
cd "$(dirname "$0")/.."
# the set-ups below are chosen here, whatever the calling shell has
unset NURI_PG_READ_HOST NURI_PG_READ_PORT NURI_PG_POOLING NURI_PG_CLIENT_ROLE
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
  [ -f "$PGTMP/pgbouncer.pid" ] && kill "$(cat "$PGTMP/pgbouncer.pid")" 2>/dev/null || true
  "${as_pg[@]}" "$PGBIN/pg_ctl" -D "$PGTMP/standby" -m immediate stop >/dev/null 2>&1 || true
  "${as_pg[@]}" "$PGBIN/pg_ctl" -D "$PGTMP/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PGTMP"
}
trap cleanup EXIT

PGPORT=55439
"${as_pg[@]}" "$PGBIN/initdb" -D "$PGTMP/data" -A trust -U nuri -E UTF8 --locale=C.UTF-8 >"$PGTMP/initdb.log" 2>&1 \
  || { cat "$PGTMP/initdb.log"; exit 1; }
# TLS on the loopback address: a certificate authority made for the run, the
# server's certificate for "localhost" signed by it, and an unrelated
# authority that must not be trusted
tls="$PGTMP/tls"
mkdir -p "$tls"
ossl() { openssl "$@" >/dev/null 2>&1; }
ossl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=nuri test CA" -keyout "$tls/ca.key" -out "$tls/ca.crt"
ossl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=other CA" -keyout "$tls/other.key" -out "$tls/other.crt"
ossl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout "$tls/server.key" -out "$tls/server.csr"
printf 'subjectAltName=DNS:localhost\n' >"$tls/san.ext"
ossl x509 -req -in "$tls/server.csr" -CA "$tls/ca.crt" -CAkey "$tls/ca.key" -CAcreateserial -days 2 \
  -extfile "$tls/san.ext" -out "$tls/server.crt"
chmod 600 "$tls/server.key"
[ "$(id -u)" -eq 0 ] && chown -R postgres:postgres "$tls"
"${as_pg[@]}" "$PGBIN/pg_ctl" -D "$PGTMP/data" -l "$PGTMP/server.log" -w \
  -o "-c listen_addresses=127.0.0.1 -k $PGTMP -p $PGPORT -c fsync=off -c synchronous_commit=off -c max_connections=200 \
      -c ssl=on -c ssl_cert_file=$tls/server.crt -c ssl_key_file=$tls/server.key" start >/dev/null \
  || { cat "$PGTMP/server.log"; exit 1; }
"$PGBIN/createdb" -h "$PGTMP" -p $PGPORT -U nuri nuri_test

export NURI_PG_HOST="$PGTMP" NURI_PG_PORT=$PGPORT NURI_PG_USER=nuri NURI_PG_DATABASE=nuri_test NURI_PG_REQUIRED=1
export NURI_PG_TLS_CA="$tls/ca.crt" NURI_PG_TLS_OTHER_CA="$tls/other.crt"
export QT_QPA_PLATFORM=offscreen
(cd build && ctest --output-on-failure -j"$(nproc)" "$@")
# the server's suites again, connected as the workstations' role, which may
# only read and write rows (the suites about making the schema stay with its
# owner); only for a full run
if [ $# -eq 0 ]; then
  "$PGBIN/psql" -h "$PGTMP" -p $PGPORT -U nuri -d nuri_test -qc "CREATE ROLE nuri_client_test LOGIN" >/dev/null
  (cd build && NURI_PG_CLIENT_ROLE=nuri_client_test ctest --output-on-failure -j"$(nproc)" -L postgres \
    -E '^test_(schema|roles|admin_tool|import)_postgres$')
  # and once more through PgBouncer in transaction mode, configured by the
  # admin tool, with fewer server connections than the suites open, so
  # that every transaction may land on another one
  BOUNCER_PORT=55440
  ./build/src/nuri-admin pgbouncer-ini --pg-host "$PGTMP" --pg-port $PGPORT --pg-database nuri_test \
    --listen-addr= --listen-port $BOUNCER_PORT --socket-dir "$PGTMP" --pool-size 3 \
    --auth-type trust --auth-file "$PGTMP/userlist.txt" >"$PGTMP/pgbouncer.ini"
  printf 'logfile = %s\npidfile = %s\n' "$PGTMP/pgbouncer.log" "$PGTMP/pgbouncer.pid" >>"$PGTMP/pgbouncer.ini"
  printf '"nuri" ""\n"nuri_client_test" ""\n' >"$PGTMP/userlist.txt"
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$PGTMP/pgbouncer.ini" "$PGTMP/userlist.txt"
  "${as_pg[@]}" /usr/sbin/pgbouncer -d "$PGTMP/pgbouncer.ini" || { cat "$PGTMP/pgbouncer.log"; exit 1; }
  (cd build && NURI_PG_PORT=$BOUNCER_PORT NURI_PG_POOLING=transaction NURI_PG_CLIENT_ROLE=nuri_client_test \
    ctest --output-on-failure -j"$(nproc)" -L postgres -E '^test_(schema|roles|admin_tool|import)_postgres$')
  # and with a hot standby streaming from the cluster serving the lists,
  # totals and exports (read-your-writes, falling back to the primary)
  STANDBY_PORT=55441
  "${as_pg[@]}" "$PGBIN/pg_basebackup" -h "$PGTMP" -p $PGPORT -U nuri -D "$PGTMP/standby" -R -X stream -c fast \
    || { echo "pg_basebackup failed"; exit 1; }
  "${as_pg[@]}" "$PGBIN/pg_ctl" -D "$PGTMP/standby" -l "$PGTMP/standby.log" -w \
    -o "-c listen_addresses= -k $PGTMP -p $STANDBY_PORT -c hot_standby=on -c max_connections=200" start >/dev/null \
    || { cat "$PGTMP/standby.log"; exit 1; }
  (cd build && NURI_PG_READ_HOST="$PGTMP" NURI_PG_READ_PORT=$STANDBY_PORT \
    ctest --output-on-failure -j"$(nproc)" -L postgres -E '^test_(schema|roles|admin_tool|import)_postgres$')
fi
# the Debian package, installed, started and removed (only for a full run)
[ $# -eq 0 ] && ./scripts/package-test.sh
exit 0

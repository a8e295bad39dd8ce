#!/bin/sh
# The tests' private PostgreSQL server, in a folder of its own and listening
# only on a Unix socket there (no TCP port):
#   test_server.sh start DIR [SERVER OPTIONS...]   a new cluster in DIR, started
#   test_server.sh stop DIR                        stopped, DIR removed
# The server's superuser is cobalune_test, with trust login on the socket. The
# server refuses to run as root, so under root (CI) it runs as nobody, in a
# folder nobody owns.
set -eu
action=$1
dir=$2
shift 2
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "No PostgreSQL server programs under /usr/lib/postgresql: install the postgresql package (scripts/install-deps.sh)." >&2
  exit 1
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}

stop_server() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 ||
      as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "$action" in
start)
  # A server left running by an interrupted run goes first.
  stop_server
  mkdir -p "$dir"
  chmod 700 "$dir"
  if [ "$(id -u)" -eq 0 ]; then chown nobody "$dir"; fi
  if ! as_owner "$bindir/initdb" -D "$dir/data" -U cobalune_test -A trust -E UTF8 --locale=C >"$dir/initdb.log" 2>&1; then
    echo "initdb failed:" >&2
    cat "$dir/initdb.log" >&2
    exit 1
  fi
  if ! as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses= -k $dir -c max_connections=200 $*" start >/dev/null; then
    echo "The PostgreSQL test server did not start:" >&2
    cat "$dir/server.log" >&2
    exit 1
  fi
  echo "$("$bindir/postgres" --version), socket in $dir"
  ;;
stop)
  stop_server
  ;;
*)
  echo "usage: $0 start|stop DIR [SERVER OPTIONS...]" >&2
  exit 2
  ;;
esac

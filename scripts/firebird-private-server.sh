#!/usr/bin/env bash
# A Firebird server of its own for one test that must lose its server:
#   start FOLDER PORT   start a server on localhost:PORT, its files in FOLDER
#   stop FOLDER         stop it (by the process id in FOLDER/server.pid) and
#                       remove FOLDER
# The server is a second process beside the shared one on 3050, never that
# one: its configuration, security database (a copy of the system one, so the
# same SYSDBA password) and lock folder live in FOLDER, so killing it leaves
# every other server and embedded user alone. The test may kill the process
# in FOLDER/server.pid itself; stop is still safe afterwards. Needs root.
set -euo pipefail

die() { echo "firebird-private-server: $*" >&2; exit 1; }

system_conf=/etc/firebird/3.0
security_db=/var/lib/firebird/3.0/system/security3.fdb
server=/usr/sbin/firebird

port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

server_pid() {
  local folder="$1" pid
  [ -r "$folder/server.pid" ] || return 1
  pid="$(tr -dc '0-9' <"$folder/server.pid")"
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 1
  # A recycled id must not be taken for the server.
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = firebird ] || return 1
  echo "$pid"
}

start() {
  local folder="$1" port="$2"
  [ "$(id -u)" -eq 0 ] || die "must run as root"
  [ -x "$server" ] || die "$server is not installed"
  [ -r "$security_db" ] || die "no security database at $security_db"
  case "$port" in '' | *[!0-9]*) die "the port must be a number" ;; esac
  [ "$port" -ne 3050 ] || die "port 3050 belongs to the shared server"
  port_open "$port" && die "port $port is in use"
  mkdir -p "$folder/conf" "$folder/lock"
  cp "$security_db" "$folder/security3.fdb"
  for name in databases.conf plugins.conf fbtrace.conf fbintl.conf; do
    [ -e "$system_conf/$name" ] && echo "include $system_conf/$name" >"$folder/conf/$name"
  done
  {
    echo "include $system_conf/firebird.conf"
    echo "RemoteServicePort = $port"
    echo "RemoteBindAddress = localhost"
    echo "SecurityDatabase = $folder/security3.fdb"
  } >"$folder/conf/firebird.conf"
  chown -R firebird:firebird "$folder"
  # The shell records its own id and becomes the server, so the id is the
  # server's.
  runuser -u firebird -- env FIREBIRD="$folder/conf" FIREBIRD_LOCK="$folder/lock" \
    sh -c 'echo $$ >"$1/server.pid"; exec "$2" </dev/null >"$1/server.out" 2>&1' sh "$folder" "$server" &
  local waited=0
  until port_open "$port" && server_pid "$folder" >/dev/null; do
    sleep 0.2
    waited=$((waited + 1))
    [ "$waited" -lt 150 ] || { stop "$folder" >/dev/null; die "server did not accept connections on port $port within 30 s"; }
  done
  echo "firebird-private-server: running on localhost:$port (pid $(server_pid "$folder"))"
}

stop() {
  local folder="$1" pid
  [ -n "$folder" ] && [ -d "$folder" ] || return 0
  if pid="$(server_pid "$folder")"; then
    kill -TERM "$pid" 2>/dev/null || true
    local waited=0
    while kill -0 "$pid" 2>/dev/null; do
      sleep 0.2
      waited=$((waited + 1))
      if [ "$waited" -ge 50 ]; then
        kill -KILL "$pid" 2>/dev/null || true
        break
      fi
    done
  fi
  rm -rf "$folder"
  echo "firebird-private-server: stopped"
}

case "${1:-}" in
  start) [ $# -eq 3 ] || die "usage: $0 start FOLDER PORT"; start "$2" "$3" ;;
  stop) [ $# -eq 2 ] || die "usage: $0 stop FOLDER"; stop "$2" ;;
  *) echo "usage: $0 start FOLDER PORT | stop FOLDER" >&2; exit 2 ;;
esac

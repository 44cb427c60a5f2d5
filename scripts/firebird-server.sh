#!/usr/bin/env bash
# A local Firebird server for the server tests: start | stop | status.
# It listens on localhost:3050 only and runs as user firebird under fbguard;
# the guard's process id is recorded and used to stop it. Both start and stop
# are idempotent. The SYSDBA password is $TARVOQUE_SERVER_PASSWORD (default
# quartzelk, the program's default credential setting); it is set in the
# security database on every start. Needs root.
set -euo pipefail

run_dir=/run/firebird3.0
# fbguard writes the id of the server it supervises to server_pid_file; the
# guard's own id, which stop uses, is recorded in pid_file.
pid_file="$run_dir/tarvoque-fbguard.pid"
server_pid_file="$run_dir/tarvoque-firebird.pid"
conf=/etc/firebird/3.0/firebird.conf
security_db=/var/lib/firebird/3.0/system/security3.fdb
port=3050
password="${TARVOQUE_SERVER_PASSWORD:-quartzelk}"

die() { echo "firebird-server: $*" >&2; exit 1; }

guard_pid() {
  [ -r "$pid_file" ] || return 1
  local pid
  pid="$(tr -dc '0-9' <"$pid_file")"
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 1
  # A recycled id must not be taken for the guard.
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = fbguard ] || return 1
  echo "$pid"
}

port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }

require_loopback_bind() {
  # The system file is not edited here: a server for tests must never listen
  # beyond loopback, so a configuration that allows it stops the script.
  local bind
  bind="$(sed -n 's/^[[:space:]]*RemoteBindAddress[[:space:]]*=[[:space:]]*\([^[:space:]#]*\).*/\1/p' "$conf" | tail -n1)"
  case "$bind" in
    localhost | 127.0.0.1) ;;
    *) die "$conf must set RemoteBindAddress = localhost (found '${bind:-nothing}')" ;;
  esac
}

set_password() {
  # Quotes are doubled so that the value stays one SQL string; the text goes
  # through standard input so that it never shows in a process list.
  local quoted="${password//\'/\'\'}"
  printf "CREATE OR ALTER USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" "$quoted" |
    isql-fb -q -b -user SYSDBA "$security_db" >/dev/null ||
    die "could not set the SYSDBA password in $security_db"
  # The embedded engine ran as root; the server needs its own files back.
  chown firebird:firebird "$security_db"
}

start() {
  [ "$(id -u)" -eq 0 ] || die "must run as root"
  if guard_pid >/dev/null && port_open; then
    echo "firebird-server: already running (pid $(guard_pid))"
    return 0
  fi
  port_open && die "port $port is in use by another process"
  require_loopback_bind
  mkdir -p "$run_dir"
  chown firebird:firebird "$run_dir"
  set_password
  rm -f "$pid_file" "$server_pid_file"
  runuser -u firebird -- /usr/sbin/fbguard -daemon -forever -pidfile "$server_pid_file"
  local waited=0
  until port_open && [ -s "$server_pid_file" ]; do
    sleep 0.2
    waited=$((waited + 1))
    [ "$waited" -lt 150 ] || { stop; die "server did not accept connections on port $port within 30 s"; }
  done
  local server
  server="$(tr -dc '0-9' <"$server_pid_file")"
  ps -o ppid= -p "$server" | tr -dc '0-9' >"$pid_file"
  guard_pid >/dev/null || die "could not find the fbguard process of server $server"
  echo "firebird-server: running on localhost:$port (pid $(guard_pid))"
}

stop() {
  local pid children
  if ! pid="$(guard_pid)"; then
    rm -f "$pid_file" "$server_pid_file"
    echo "firebird-server: not running"
    return 0
  fi
  children="$(pgrep -P "$pid" || true)"
  kill -TERM "$pid" 2>/dev/null || true
  for child in $children; do kill -TERM "$child" 2>/dev/null || true; done
  local waited=0
  while kill -0 "$pid" 2>/dev/null || { [ -n "$children" ] && kill -0 $children 2>/dev/null; }; do
    sleep 0.2
    waited=$((waited + 1))
    if [ "$waited" -ge 75 ]; then
      kill -KILL "$pid" $children 2>/dev/null || true
      break
    fi
  done
  rm -f "$pid_file" "$server_pid_file"
  echo "firebird-server: stopped"
}

status() {
  if guard_pid >/dev/null && port_open; then
    echo "firebird-server: running on localhost:$port (pid $(guard_pid))"
  else
    echo "firebird-server: not running"
    return 3
  fi
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  status) status ;;
  *) echo "usage: $0 start|stop|status" >&2; exit 2 ;;
esac

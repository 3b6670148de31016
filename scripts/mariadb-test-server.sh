#!/usr/bin/env bash
# Starts a private MariaDB server on loopback for the tests, or stops it.
#   start DIR   initialises DIR, starts the server and prints the environment of the tests (eval it)
#   stop DIR    stops the server started in DIR
set -euo pipefail
cmd=${1:?start or stop}
dir=${2:?folder}

case "$cmd" in
start)
  mkdir -p "$dir/tmp"
  dir=$(cd "$dir" && pwd)
  user_opt=()
  [ "$(id -u)" -eq 0 ] && user_opt=(--user=root)
  mariadb-install-db --no-defaults --datadir="$dir/data" --auth-root-authentication-method=normal \
    --skip-test-db "${user_opt[@]}" >"$dir/install.log" 2>&1
  # A free port on loopback.
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  mariadbd --no-defaults --datadir="$dir/data" --socket="$dir/mysqld.sock" --pid-file="$dir/mysqld.pid" --tmpdir="$dir/tmp" \
    --bind-address=127.0.0.1 --port="$port" --skip-name-resolve --innodb-buffer-pool-size=64M \
    --innodb-flush-log-at-trx-commit=2 --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
    "${user_opt[@]}" >"$dir/server.log" 2>&1 &
  for _ in $(seq 1 100); do
    mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -uroot ping >/dev/null 2>&1 && break
    sleep 0.2
  done
  password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot <<SQL
CREATE USER 'tavrin'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO 'tavrin'@'127.0.0.1' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL
  echo "export TAVRIN_TEST_MYSQL_HOST=127.0.0.1 TAVRIN_TEST_MYSQL_PORT=$port TAVRIN_TEST_MYSQL_USER=tavrin"
  echo "export TAVRIN_TEST_MYSQL_PASSWORD=$password"
  ;;
stop)
  if [ -f "$dir/mysqld.pid" ]; then
    pid=$(cat "$dir/mysqld.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  ;;
esac

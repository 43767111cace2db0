#!/usr/bin/env bash
# Sets up and starts the PostgreSQL server that several QUV desks of one meet share (the competition
# database). Run it once on the computer that holds the meet; running it again starts the server
# and leaves its data as it is. A run that failed half way is finished by the next one (a user
# "quv" still without a password is asked for one).
#
#   sudo scripts/quv-server.sh [--port PORT] [--password-generate] [--new-password] [--name CLUSTER]
#
# What it does: installs Debian's PostgreSQL packages when missing; makes a server of its own
# ("cluster" quv, data folder /var/lib/postgresql/<version>/quv, port 5433 unless given) that
# listens on every address of the computer and lets the user "quv" log in only from the local
# network's private addresses and with the password (pg_hba.conf); makes the user "quv"
# and the database "quv". The password is asked for (twice), or with --password-generate made at
# random and shown once; it is never stored by this script. Later runs keep the password unless
# --new-password (or --password-generate) is given. QUV makes its tables and the German
# collation itself on the first connection. Then every desk chooses under "Datenbankkonfiguration"
# the PostgreSQL server with the address this script shows, the port, database "quv", user "quv"
# and the password.
set -euo pipefail

port=5433
name=quv
generate=0
renew=0
while [ $# -gt 0 ]; do
  case "$1" in
    --port|--name)
      if [ $# -lt 2 ]; then
        [ "$1" = --port ] && echo "Nach --port fehlt die Nummer des Ports (siehe --help)" >&2
        [ "$1" = --name ] && echo "Nach --name fehlt der Name des Servers (siehe --help)" >&2
        exit 2
      fi
      if [ "$1" = --port ]; then port=$2; else name=$2; fi
      shift 2 ;;
    --password-generate) generate=1; renew=1; shift ;;
    --new-password) renew=1; shift ;;
    -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
    *) echo "Unbekannte Angabe: $1 (siehe --help)" >&2; exit 2 ;;
  esac
done
case "$port" in ''|*[!0-9]*) echo "Der Port muss eine Zahl sein: $port" >&2; exit 2 ;; esac
case "$name" in ''|*[!a-z0-9_]*) echo "Der Name darf nur a-z, 0-9 und _ enthalten: $name" >&2; exit 2 ;; esac

if [ "$(id -u)" -ne 0 ]; then
  exec sudo "$0" --port "$port" --name "$name" $([ "$generate" = 1 ] && echo --password-generate) \
    $([ "$renew" = 1 ] && echo --new-password)
fi

if ! dpkg-query -W -f='${Status}' postgresql 2>/dev/null | grep -q "install ok installed"; then
  echo "Installiere PostgreSQL ..."
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq postgresql
fi
version=$(ls /usr/lib/postgresql | sort -V | tail -1)

if ! pg_lsclusters -h | awk '{print $1" "$2}' | grep -qx "$version $name"; then
  echo "Lege den Datenbankserver an (Version $version, Name $name, Port $port) ..."
  pg_createcluster "$version" "$name" --port "$port" --encoding UTF8 --locale C.UTF-8 >/dev/null
fi

# The server's settings for the desks; written on every run, so a run that stopped before them
# is completed by the next.
conf=/etc/postgresql/$version/$name
mkdir -p "$conf/conf.d"
cat > "$conf/conf.d/quv.conf" <<EOF
# Made by QUV's scripts/quv-server.sh: the desks of the local network connect.
listen_addresses = '*'
password_encryption = scram-sha-256
EOF
if ! grep -q '^# QUV desks on the local network' "$conf/pg_hba.conf"; then
  cat >> "$conf/pg_hba.conf" <<'EOF'
# QUV desks on the local network (private addresses only), with password.
host    quv    quv    127.0.0.1/32      scram-sha-256
host    quv    quv    10.0.0.0/8        scram-sha-256
host    quv    quv    172.16.0.0/12     scram-sha-256
host    quv    quv    192.168.0.0/16    scram-sha-256
host    quv    quv    ::1/128           scram-sha-256
host    quv    quv    fc00::/7          scram-sha-256
host    quv    quv    fe80::/10         scram-sha-256
EOF
fi

port=$(pg_lsclusters -h | awk -v v="$version" -v n="$name" '$1==v && $2==n {print $3}')
log=/var/log/postgresql/postgresql-$version-$name.log
# How to start it again, as it must be typed (the options that differ from the defaults).
again="sudo $0"
[ "$name" != quv ] && again="$again --name $name"
[ "$port" != 5433 ] && again="$again --port $port"
# pg_ctl speaks English: its lines are not shown (the server's own are in its log), the user reads German.
if ! pg_lsclusters -h | awk -v v="$version" -v n="$name" '$1==v && $2==n {print $4}' | grep -q online; then
  if ! pg_ctlcluster "$version" "$name" start >/dev/null 2>&1; then
    echo "Der Datenbankserver startet nicht." >&2
    if ss -Hltn "sport = :$port" 2>/dev/null | grep -q .; then
      echo "Der Port $port ist von einem anderen Programm belegt; einen anderen wählen Sie mit --port." >&2
    fi
    echo "Die Meldungen des Servers stehen in $log." >&2
    echo "Erneut versuchen: $again" >&2
    exit 1
  fi
else
  pg_ctlcluster "$version" "$name" reload >/dev/null 2>&1 || true
fi
# The server also starts when it can listen on IPv6 alone (the IPv4 port taken by another
# program): the desks of the local network would not reach it.
ready=0
for _ in $(seq 1 20); do
  if pg_isready -q -h 127.0.0.1 -p "$port" -t 1; then ready=1; break; fi
  sleep 0.5
done
if [ "$ready" != 1 ]; then
  echo "Der Datenbankserver läuft, nimmt aber über IPv4 (127.0.0.1, Port $port) keine Verbindungen an;" >&2
  echo "wahrscheinlich belegt ein anderes Programm den Port. Die Meldungen des Servers stehen in $log." >&2
  echo "Anhalten: sudo pg_ctlcluster $version $name stop    Erneut versuchen: $again" >&2
  exit 1
fi

# A user "quv" that is missing or has no password yet (a first run that failed after making the
# server) gets one now, as a new server does.
has_password=$(runuser -u postgres -- psql -qtA -p "$port" -d postgres \
  -c "SELECT count(*) FROM pg_authid WHERE rolname = 'quv' AND rolpassword IS NOT NULL")
if [ "$has_password" != 1 ]; then renew=1; fi

# The password: asked for (taken exactly as typed, blanks included), or made at random.
password=""
if [ "$renew" = 0 ]; then
  :
elif [ "$generate" = 1 ]; then
  password=$(tr -dc 'A-Za-z0-9' </dev/urandom | head -c 20 || true)
else
  while :; do
    IFS= read -r -s -p "Passwort für den Benutzer quv: " password; echo
    IFS= read -r -s -p "Passwort wiederholen: " again; echo
    if [ -z "$password" ]; then echo "Das Passwort darf nicht leer sein."; continue; fi
    if [ "$password" != "$again" ]; then echo "Die Passwörter stimmen nicht überein."; continue; fi
    break
  done
fi

# The user and the database. The password goes to psql through the environment runuser passes on
# (exported here: it is on no command line and in no file).
export QUV_PASSWORD="$password" QUV_RENEW="$renew"
runuser -u postgres -- psql -q -p "$port" -d postgres -v ON_ERROR_STOP=1 <<'EOF'
\getenv pw QUV_PASSWORD
\getenv renew QUV_RENEW
SELECT NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'quv') AS need_role \gset
\if :need_role
CREATE ROLE quv LOGIN;
\endif
SELECT :'renew' = '1' AS set_password \gset
\if :set_password
ALTER ROLE quv PASSWORD :'pw';
\endif
SELECT NOT EXISTS (SELECT 1 FROM pg_database WHERE datname = 'quv') AS need_db \gset
\if :need_db
CREATE DATABASE quv OWNER quv ENCODING 'UTF8' TEMPLATE template0;
\endif
EOF
unset QUV_PASSWORD

# The addresses one by one, without blanks, so each can be pasted into QUV as it is.
read -r -a addresses <<<"$(hostname -I 2>/dev/null || true)" || true
echo
echo "Der Datenbankserver für QUV läuft."
echo "An jedem Arbeitsplatz in QUV unter \"Datenbankkonfiguration\" den PostgreSQL-Server wählen:"
if [ "${#addresses[@]}" -eq 0 ]; then
  echo "  Rechner:   <Adresse dieses Rechners>"
else
  echo "  Rechner:   ${addresses[0]}"
  for other in "${addresses[@]:1}"; do echo "             (oder ${other})"; done
fi
echo "  Port:      $port"
echo "  Datenbank: quv"
echo "  Benutzer:  quv"
if [ "$generate" = 1 ]; then
  echo "  Passwort:  $password   (nur jetzt angezeigt; bitte notieren)"
elif [ "$renew" = 1 ]; then
  echo "  Passwort:  das eben eingegebene"
else
  echo "  Passwort:  unverändert (neues mit --new-password)"
fi
echo "Anhalten:  sudo pg_ctlcluster $version $name stop    Starten: $again"

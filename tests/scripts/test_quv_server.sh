#!/usr/bin/env bash
# scripts/quv-server.sh as the host runs it, on loopback with a server of the test's own (a name and
# a free port of its own, removed at the end): the wrong uses say what is wrong in German; a run
# makes the server, the user and the database, and the desk logs in with the password it shows,
# only with it; a second run keeps the data and the password; --new-password takes the typed one;
# a stopped server is started again; a start that fails says so with the log and the command to try
# again. Without root or without Debian's PostgreSQL packages the runs are skipped (77), the wrong
# uses are checked all the same.
set -uo pipefail

script=$(cd "$(dirname "$0")/../../scripts" && pwd)/quv-server.sh
failures=0
fail() {
  echo "FEHLER: $*" >&2
  failures=$((failures + 1))
}
# Runs the script; its output in $out, its errors in $err, its exit code in $rc.
run() {
  local o e
  o=$(mktemp) e=$(mktemp)
  "$script" "$@" >"$o" 2>"$e" </dev/null
  rc=$?
  out=$(cat "$o") err=$(cat "$e")
  rm -f "$o" "$e"
}
expect() {  # expect CODE TEXT-IN-ERRORS WHAT
  [ "$rc" = "$1" ] || fail "$3: Rückgabe $rc statt $1 (${err})"
  case "$err" in *"$2"*) ;; *) fail "$3: »$2« fehlt in: ${err}" ;; esac
}

# Wrong uses: a German message and 2, before anything is installed or asked.
run --port abc
expect 2 "Der Port muss eine Zahl sein: abc" "--port abc"
run --port
expect 2 "Nach --port fehlt" "--port ohne Wert"
run --name
expect 2 "Nach --name fehlt" "--name ohne Wert"
run --name Böse-Name
expect 2 "Der Name darf nur a-z, 0-9 und _ enthalten: Böse-Name" "--name Böse-Name"
run --frobnicate
expect 2 "Unbekannte Angabe: --frobnicate (siehe --help)" "--frobnicate"
run --help
[ "$rc" = 0 ] || fail "--help: Rückgabe $rc"
case "$out" in *"scripts/quv-server.sh [--port PORT] [--password-generate] [--new-password] [--name CLUSTER]"*) ;;
  *) fail "--help zeigt den Aufruf nicht: $out" ;; esac

if [ "$(id -u)" -ne 0 ] || ! command -v pg_createcluster >/dev/null ||
  ! dpkg-query -W -f='${Status}' postgresql 2>/dev/null | grep -q "install ok installed"; then
  echo "quv-server.sh: ohne root oder ohne die PostgreSQL-Pakete von Debian nur die falschen Aufrufe geprüft"
  [ "$failures" = 0 ] || exit 1
  exit 77
fi

name=quvtest_$$
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
version=$(ls /usr/lib/postgresql | sort -V | tail -1)
blocker=""
cleanup() {
  [ -n "$blocker" ] && kill "$blocker" 2>/dev/null
  pg_dropcluster --stop "$version" "$name" >/dev/null 2>&1
}
trap cleanup EXIT

# A desk's login: "ok" or why not.
login() {  # login PASSWORD [SQL]
  PGPASSWORD="$1" PGCONNECT_TIMEOUT=5 psql -qtA -w "host=127.0.0.1 port=$port dbname=quv user=quv" \
    -c "${2:-SELECT 'ok'}" 2>&1
}

# The first run makes everything and shows a password once.
run --name "$name" --port "$port" --password-generate
[ "$rc" = 0 ] || fail "erster Lauf: Rückgabe $rc: $err"
case "$out" in *"Der Datenbankserver für QUV läuft."*) ;; *) fail "erster Lauf sagt nicht, dass er läuft: $out" ;; esac
case "$out" in *"Port:      $port"*) ;; *) fail "erster Lauf nennt den Port nicht: $out" ;; esac
case "$out" in *"Starten: sudo $script --name $name --port $port"*) ;;
  *) fail "erster Lauf nennt den Befehl zum Starten nicht, wie er einzugeben ist: $out" ;; esac
password=$(sed -n 's/^  Passwort:  \([A-Za-z0-9]*\)   (nur jetzt angezeigt.*/\1/p' <<<"$out")
[ "${#password}" = 20 ] || fail "kein Passwort von 20 Zeichen gezeigt: $out"
[ "$(login "$password")" = ok ] || fail "Anmeldung mit dem gezeigten Passwort: $(login "$password")"
[ "$(login "falsch$password")" != ok ] || fail "ein falsches Passwort wird angenommen"
[ "$(login "")" != ok ] || fail "ohne Passwort angemeldet"
# Every address of the computer, not loopback alone; the server encodes UTF-8.
ss -Hltn "sport = :$port" | grep -Eq '(0\.0\.0\.0|\*|\[::\]):'"$port" ||
  fail "der Server hört nicht auf allen Adressen: $(ss -Hltn "sport = :$port")"
[ "$(login "$password" "SHOW server_encoding")" = UTF8 ] || fail "Kodierung: $(login "$password" "SHOW server_encoding")"
login "$password" "CREATE TABLE daten (wert text); INSERT INTO daten VALUES ('bleibt')" >/dev/null

# Again: started, the data and the password kept.
run --name "$name" --port "$port"
[ "$rc" = 0 ] || fail "zweiter Lauf: Rückgabe $rc: $err"
case "$out" in *"Passwort:  unverändert"*) ;; *) fail "zweiter Lauf: Passwort nicht unverändert: $out" ;; esac
[ "$(login "$password" "SELECT wert FROM daten")" = bleibt ] || fail "Daten nach dem zweiten Lauf: $(login "$password" "SELECT wert FROM daten")"

# Stopped, then run again: started again.
pg_ctlcluster "$version" "$name" stop
run --name "$name" --port "$port"
[ "$rc" = 0 ] || fail "Lauf nach dem Anhalten: Rückgabe $rc: $err"
[ "$(login "$password" "SELECT wert FROM daten")" = bleibt ] || fail "Daten nach dem Neustart"

# A new password, typed twice (a mismatch first): the old one no longer logs in.
o=$(mktemp)
printf 'eins\nzwei\nneues Passwort\nneues Passwort\n' | "$script" --name "$name" --port "$port" --new-password >"$o" 2>&1
rc=$?
out=$(cat "$o")
rm -f "$o"
[ "$rc" = 0 ] || fail "--new-password: Rückgabe $rc: $out"
case "$out" in *"Die Passwörter stimmen nicht überein."*) ;; *) fail "--new-password: die Abweichung wird nicht gesagt: $out" ;; esac
[ "$(login "neues Passwort")" = ok ] || fail "Anmeldung mit dem neuen Passwort: $(login "neues Passwort")"
[ "$(login "$password")" != ok ] || fail "das alte Passwort gilt noch"

# The start fails (another program holds the port): said in German, with the log and the command to
# try again as it must be typed.
pg_ctlcluster "$version" "$name" stop
python3 -c '
import socket, sys, time
s4 = socket.socket(socket.AF_INET); s4.bind(("0.0.0.0", int(sys.argv[1]))); s4.listen()
try:
    s6 = socket.socket(socket.AF_INET6); s6.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
    s6.bind(("::", int(sys.argv[1]))); s6.listen()
except OSError:
    pass
print("bereit", flush=True)
time.sleep(600)
' "$port" >/tmp/quvtest_blocker_$$ &
blocker=$!
for _ in $(seq 1 100); do grep -q bereit /tmp/quvtest_blocker_$$ 2>/dev/null && break; sleep 0.1; done
rm -f /tmp/quvtest_blocker_$$
run --name "$name" --port "$port"
[ "$rc" = 1 ] || fail "belegter Port: Rückgabe $rc statt 1"
case "$err" in *"Der Datenbankserver startet nicht."*|*"nimmt aber über IPv4 (127.0.0.1, Port $port) keine Verbindungen an"*) ;;
  *) fail "belegter Port: nicht gesagt: $err" ;; esac
case "$err" in *"/var/log/postgresql/postgresql-$version-$name.log"*) ;; *) fail "belegter Port: kein Protokoll genannt: $err" ;; esac
case "$err" in *"Erneut versuchen: sudo $script --name $name --port $port"*) ;;
  *) fail "belegter Port: kein Befehl zum erneuten Versuch: $err" ;; esac
case "$out$err" in *"läuft."*) fail "belegter Port: sagt, der Server laufe" ;; esac

if [ "$failures" != 0 ]; then
  echo "$failures Fehler" >&2
  exit 1
fi
echo "quv-server.sh: alle Prüfungen bestanden"

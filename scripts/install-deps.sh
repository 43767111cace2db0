#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the programs need.
# Does nothing when all of them are present.
#
# | need                               | package(s)                                           |
# |------------------------------------|------------------------------------------------------|
# | compiler, build                    | g++ cmake ninja-build make pkg-config ccache          |
# | fast linker                        | lld                                                  |
# | tests, benchmarks                  | libgtest-dev libgmock-dev libbenchmark-dev           |
# | property and model-based tests     | librapidcheck-dev                                    |
# | HTTP, HTTPS, FTP, SMTP             | libcurl4-openssl-dev                                 |
# | zip archives                       | libarchive-dev zlib1g-dev liblzma-dev libbz2-dev     |
# | regular expressions                | libpcre2-dev                                         |
# | PNG images                         | libpng-dev                                           |
# | PDF output                         | libhpdf-dev                                          |
# | XML parsing                        | libexpat1-dev                                        |
# | GUI toolkit                        | qt6-base-dev qt6-svg-dev                             |
# | German texts of Qt's own dialogs   | qt6-translations-l10n                                |
# | database engine                    | libsqlite3-dev                                       |
# | Unicode normalisation of texts     | libicu-dev                                           |
# | database server for several desks  | libpq-dev postgresql                                 |
# |   (the competition database on a   |                                                      |
# |   PostgreSQL server; the tests and |                                                      |
# |   scripts/quv-server.sh start one) |                                                      |
# | JSON documents                     | nlohmann-json3-dev                                   |
# | fonts embedded in PDF              | fonts-liberation2 fonts-dejavu-core                  |
# | checking PDFs in tests             | poppler-utils                                        |
# | checking DSV7 files in tests       | nodejs                                               |
# | start-up benchmark on an X server  | xvfb                                                 |
# | page tests with real input (an X   | xvfb openbox libxtst-dev libx11-dev                  |
# |   server, a window manager, XTest) |                                                      |
# | loopback test servers (HTTP, FTP,  | python3 python3-pyftpdlib python3-aiosmtpd openssl   |
# |   SMTP)                            |                                                      |
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build make pkg-config ccache lld
  libgtest-dev libgmock-dev libbenchmark-dev librapidcheck-dev
  libcurl4-openssl-dev
  libarchive-dev zlib1g-dev liblzma-dev libbz2-dev
  libpcre2-dev libpng-dev libhpdf-dev libexpat1-dev
  qt6-base-dev qt6-svg-dev qt6-translations-l10n
  libsqlite3-dev libpq-dev postgresql nlohmann-json3-dev libicu-dev
  fonts-liberation2 fonts-dejavu-core
  poppler-utils nodejs xvfb openbox libxtst-dev libx11-dev
  python3 python3-pyftpdlib python3-aiosmtpd openssl
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installiere fehlende Pakete: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

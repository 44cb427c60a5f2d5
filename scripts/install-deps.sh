#!/usr/bin/env bash
# Installs every Debian package Tarvoque needs to build, test and run, on a
# Debian 12 machine. Idempotent: packages already present are left alone and
# nothing is fetched when all are there. Runs as root or through sudo.
set -euo pipefail

packages=(
  # tool chain and test libraries
  cmake g++ make pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  # the XML document of the settings files
  libpugixml-dev
  # Firebird 3: client library, embedded engine, headers, isql-fb, the server
  libfbclient2 firebird3.0-server-core firebird-dev firebird3.0-utils firebird3.0-server
  # Qt 6: widgets, Qt SQL with its Firebird driver, SVG output
  qt6-base-dev libqt6sql6-ibase qt6-svg-dev fonts-dejavu-core
  # display-less screenshots, PDF checks, process tools used by the scripts
  xvfb xauth poppler-utils procps
  # the Debian package: its dependencies, its checks
  dpkg-dev file lintian desktop-file-utils appstream
  # the locale data behind the locale with a decimal comma some tests switch to
  locales
  # the settings files' check against another XML reader; the fuzz targets
  libxml2-utils clang libclang-rt-14-dev
  # the format check of CI
  clang-format
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

# The tests that must not depend on the user's locale switch to one with a
# decimal comma and German month names; without it they are skipped.
ensure_test_locale() {
  if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
    echo "install-deps: generating the locale de_DE.UTF-8"
    $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
  fi
}

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  ensure_test_locale
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -q
# The server package asks for a SYSDBA password through debconf; the tests set
# their own through the security database, so the question is skipped.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
ensure_test_locale

#!/usr/bin/env bash
# Installs the packages the build, the program and the tests need (Debian 12). Idempotent: does
# nothing when all are present. Every package is named here: apt runs without Recommends, so
# nothing may arrive only as one (tests/packages/check_packages.py checks these lists).
#   scripts/install-deps.sh             everything: program, sample, package, tests, benchmarks
#   scripts/install-deps.sh --program   only what builds and runs the program and makes the sample
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libpcre2-dev libgsf-1-dev
  libzip-dev
  libfontconfig-dev fontconfig
  libreoffice-calc libreoffice-dev python3-uno libreoffice-l10n-de
  # Metric twins of Arial, Times New Roman, Courier New, Calibri and Cambria: the engine measures
  # column widths, and so every horizontal position, with the font it finds for these.
  fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea
  # The window's own font: without it apt lets Liberation satisfy fontconfig's need for a font,
  # and the window, laid out for DejaVu Sans, gets a wider one.
  fonts-dejavu-core
  # The inventory as an Excel workbook.
  libxlsxwriter-dev
  libspreadsheet-writeexcel-perl libole-storage-lite-perl
  # scan's databases: Qt SQL's SQLite and PostgreSQL drivers.
  libqt6sql6-sqlite libqt6sql6-psql
)

test_packages=(
  libclang-rt-14-dev libbenchmark-dev
  xvfb xauth
  # The tests close the engine's window as a user would, through the X server.
  libxcb1-dev
  # A PostgreSQL server for scan's tests and benchmark, and the SQLite shell the benchmark
  # queries with.
  postgresql postgresql-client-15 sqlite3
  # The manual pages and the desktop entry are checked as man and a desktop read them.
  groff-base desktop-file-utils shared-mime-info
  # The package test hands the package to a fresh system as a git repository.
  git
)

case "${1:-}" in
  --program) ;;
  "") packages+=("${test_packages[@]}") ;;
  *) echo "usage: scripts/install-deps.sh [--program]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

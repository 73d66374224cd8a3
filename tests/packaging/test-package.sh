#!/usr/bin/env bash
# Installs the Debian package on a fresh Debian 12 with apt alone, runs it and removes it again
# (fresh-install.sh), through the fresh-machine tool, which a user's machine lacks: .ci/run calls
# this where the tool is. The tool clones a git checkout into its fresh system, so the package
# and the test travel in a throw-away repository of their own.
#   tests/packaging/test-package.sh [PACKAGE.deb]      default: scripts/package.sh makes it
# Exit 125 when no fresh system can be had here.
set -uo pipefail
cd "$(dirname "$0")/../.."
fresh=${MAPPENLUPE_FRESH_MACHINE:-../shared/tools/fresh-machine}
[ -f "$fresh" ] || { echo "test-package: $fresh not found, no fresh system to install on"; exit 125; }
if [ $# -gt 0 ]; then
  deb=$(realpath "$1")
else
  deb=$(scripts/package.sh) || { echo "test-package: scripts/package.sh failed"; exit 1; }
fi
carrier=$(mktemp -d)
trap 'rm -rf "$carrier"' EXIT
cp "$deb" tests/packaging/fresh-install.sh "$carrier/" || exit 1
git -C "$carrier" init -q && git -C "$carrier" add . &&
  git -C "$carrier" -c user.name=test -c user.email=test@localhost commit -qm package || exit 1
bash "$fresh" "bash fresh-install.sh $(basename "$deb")" "$carrier"

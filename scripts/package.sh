#!/usr/bin/env bash
# Builds the Debian package: build-package/mappenlupe_<version>_<arch>.deb (the program alone,
# without tests, in a build folder of its own). Prints the package's path on standard output.
#   sudo apt install ./build-package/mappenlupe_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --program >&2
build=${MAPPENLUPE_PACKAGE_DIR:-build-package}
# No build rpath: the program finds LibreOffice's UNO libraries through its own, in its
# installation's program folder, installed as built.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_SKIP_BUILD_RPATH=ON \
  -DMAPPENLUPE_TESTS=OFF -DMAPPENLUPE_BENCHMARKS=OFF -DMAPPENLUPE_FUZZ=OFF >&2
cmake --build "$build" --parallel "$(nproc)" --target mappenlupe ml_manpages >&2
rm -f "$build"/mappenlupe_*.deb
(cd "$build" && cpack -G DEB >&2)
realpath "$build"/mappenlupe_*.deb

#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the portable core natively
# under AddressSanitizer/UndefinedBehaviorSanitizer, then the Windows program and its
# tests under Wine (own prefixes and virtual display, created by the test run).
# Exits non-zero when any build or test fails.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

bash scripts/setup.sh || exit 1

status=0
run() { echo "== $*"; "$@" || status=1; }

if cmake --preset native >/dev/null && cmake --build --preset native; then
  run ctest --preset native
else
  echo "native build failed"; status=1
fi

if cmake --preset win32 >/dev/null && cmake --build --preset win32; then
  run ctest --preset win32
else
  echo "win32 build failed"; status=1
fi

if [ $status -ne 0 ]; then echo "TESTS FAILED"; else echo "all tests passed"; fi
exit $status

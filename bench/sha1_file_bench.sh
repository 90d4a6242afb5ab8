#!/usr/bin/env bash
# SHA-1 of one 512 MB file four ways: sha1sum, the portable code natively, and under Wine
# CryptoAPI (THash::CreateSHAFileHash) and the portable code; prints the times and their ratios.
# Usage: bench/sha1_file_bench.sh NATIVE_BUILD WIN32_BUILD
#   NATIVE_BUILD: an optimised build without sanitizers, e.g.
#     cmake --preset native -B build/bench -DCMAKE_BUILD_TYPE=Release -DNALO_SANITIZE=OFF
#     cmake --build build/bench --target sha1_file_bench
#   WIN32_BUILD: a win32 preset build with the target sha1_file_win_bench.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
native="$(cd "${1:?native build folder}" && pwd)"
win="$(cd "${2:?win32 build folder}" && pwd)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
file="$dir/bench.bin"
head -c $((512 << 20)) /dev/urandom >"$file"

echo "== native"
"$native/bench/sha1_file_bench" "$file" | tee "$dir/native.txt"

echo "== Wine"
state="$win/wine"
"$here/../scripts/wine-env.sh" up "$state" >/dev/null
NALO_WINE_STATE="$state" "$here/../scripts/wine-run.sh" "$win/bench/sha1_file_win_bench.exe" \
  "Z:$(echo "$file" | tr / '\\')" >"$dir/wine.txt" || true
"$here/../scripts/wine-env.sh" down "$state" >/dev/null
cat "$dir/wine.txt"

sum="$(awk '$1 == "sha1sum" {print $2}' "$dir/native.txt")"
api="$(awk '$1 == "CryptoAPI" {print $2}' "$dir/wine.txt")"
if [ -n "$sum" ] && [ -n "$api" ]; then
  awk -v a="$api" -v s="$sum" 'BEGIN {printf "CryptoAPI under Wine / sha1sum time: %.2f\n", a / s}'
fi

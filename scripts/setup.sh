#!/usr/bin/env bash
# Installs everything the build and the tests need, from Debian's packages.
# Idempotent: when all is present it only checks and returns.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

packages=(
  cmake ninja-build g++ googletest
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  wine wine64 wine32:i386
  xvfb xauth imagemagick
  libpugixml-dev nlohmann-json3-dev clang-14 libclang-rt-14-dev
  msitools wixl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# pugixml for the Windows build comes as its Debian source package.
root="$(cd "$(dirname "$0")/.." && pwd)"
third="$root/third_party"
if [ ! -f "$third/pugixml/src/pugixml.cpp" ]; then
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ 2>/dev/null \
     && ! grep -rqs '^deb-src .*bookworm' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null; then
    # deb822 form with the same keyring as the binary entries, so apt sees no conflict.
    printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm' \
      'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' \
      | $SUDO tee /etc/apt/sources.list.d/nalozerarez-src.sources >/dev/null
    $SUDO apt-get update -qq
  fi
  tmp="$(mktemp -d)"; chmod 777 "$tmp"  # apt downloads as _apt
  (cd "$tmp" && apt-get source --download-only -qq pugixml >/dev/null)
  orig="$(ls "$tmp"/pugixml_*.orig.tar.* | head -n 1)"
  mkdir -p "$third/pugixml"
  tar -xf "$orig" -C "$third/pugixml" --strip-components=1
  rm -rf "$tmp"
fi

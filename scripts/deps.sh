#!/usr/bin/env bash
# Installs the Debian packages the build, tests, benchmarks and fuzzers need. Idempotent and quiet when all
# is there; runs apt-get update only when something is missing.
set -euo pipefail
pkgs=(
  g++ cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  nlohmann-json3-dev libssl-dev openssl libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev libevent-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-dejavu-core fonts-nanum xvfb xauth
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "deps: installing ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

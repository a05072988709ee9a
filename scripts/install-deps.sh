#!/usr/bin/env bash
# Installs, from Debian's packages, whatever this machine lacks to build and test lexomat.
# Only missing packages are installed; a machine that has them all is left alone.
set -euo pipefail

packages=(
  cmake ninja-build g++ libgtest-dev   # build and unit tests
  python3 python3-dbfread              # an independent reader of our tables
  python3-igraph                       # an independent reader of the Pajek file
  pspp                                 # reads the SPSS label file
  tmux                                 # drives the terminal console in tests
  time                                 # /usr/bin/time for the benchmark smoke run
  clang libclang-rt-14-dev             # libFuzzer targets
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
(( ${#missing[@]} == 0 )) && exit 0

sudo=()
(( $(id -u) == 0 )) || sudo=(sudo)
echo "installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

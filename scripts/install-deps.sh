#!/usr/bin/env bash
# Installs, from Debian's packages, whatever this machine lacks for one purpose:
#   scripts/install-deps.sh build   a compiler, CMake and Ninja: enough to build and run lexomat
#   scripts/install-deps.sh test    the above, and what the tests, fuzz targets and benchmark use
# Only missing packages are installed; a machine that has them all is left alone.
set -euo pipefail

purpose=${1:-test}
build_packages=(g++ cmake ninja-build)
test_packages=(
  libgtest-dev                         # unit tests
  python3 python3-dbfread              # an independent reader of our tables
  python3-igraph                       # an independent reader of the Pajek file
  pspp                                 # reads the SPSS label file
  tmux                                 # drives the terminal console in tests
  time                                 # /usr/bin/time for the benchmark
  clang                                # libFuzzer targets (its runtime: see below)
)
case $purpose in
  build) packages=("${build_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 [build|test]" >&2
    exit 2
    ;;
esac

sudo=()
(( $(id -u) == 0 )) || sudo=(sudo)
updated=0

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

install_missing() {
  local missing=() package
  for package in "$@"; do installed "$package" || missing+=("$package"); done
  (( ${#missing[@]} == 0 )) && return 0
  echo "installing: ${missing[*]}"
  if (( !updated )); then
    "${sudo[@]}" apt-get update -q
    updated=1
  fi
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
}

# The libFuzzer runtime is packaged per clang major version, under a name that changed between
# Debian releases: libclang-rt-<major>-dev where it exists, else libclang-common-<major>-dev.
fuzzer_runtime_package() {
  local major candidate
  major=$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
  [[ -n $major ]] || return 0
  for candidate in "libclang-rt-$major-dev" "libclang-common-$major-dev"; do
    if installed "$candidate" || apt-cache show "$candidate" > /dev/null 2>&1; then
      echo "$candidate"
      return 0
    fi
  done
  echo "no libFuzzer runtime package found for clang $major" >&2
}

install_missing "${packages[@]}"
if [[ $purpose == test ]]; then
  runtime=$(fuzzer_runtime_package)
  [[ -z $runtime ]] || install_missing "$runtime"
fi

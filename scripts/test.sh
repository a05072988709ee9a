#!/usr/bin/env bash
# Builds lexomat twice (normal, and with AddressSanitizer + UndefinedBehaviorSanitizer) with
# warnings as errors, and runs every test in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test

jobs=$(nproc)
for variant in release sanitize; do
  dir=build-ci-$variant
  flags=(-DLEXOMAT_WERROR=ON)
  [[ $variant == sanitize ]] && flags+=(-DLEXOMAT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  [[ $variant == release ]] && flags+=(-DLEXOMAT_BENCH=ON)  # the benchmarks must keep building
  cmake -S . -B "$dir" -G Ninja "${flags[@]}"
  ninja -C "$dir"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done

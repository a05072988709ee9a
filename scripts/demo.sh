#!/usr/bin/env bash
# Builds lexomat and runs it on a copy of the demo corpus, answering its two questions from a
# script. The results stay in the copy, whose path is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
ninja -C build-demo lexomat >/dev/null

run_dir=${1:-$(mktemp -d "${TMPDIR:-/tmp}/lexomat-demo-XXXXXX")}
mkdir -p "$run_dir"
cp examples/demo/words.txt examples/demo/text*.txt "$run_dir"/
documents=$(find "$run_dir" -maxdepth 1 -name 'text*.txt' | wc -l)
binary=$PWD/build-demo/lexomat
(cd "$run_dir" && printf '\nwords\n%d\n' "$documents" | "$binary")
echo
echo "results in $run_dir:"
ls "$run_dir"

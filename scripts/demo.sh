#!/usr/bin/env bash
# Builds lexomat and runs it on a copy of the demo corpus, answering its two questions from a
# script. The results stay in the copy; a summary at the end says where, with the statistics.
# Usage: scripts/demo.sh [DIRECTORY] (default: a new directory under $TMPDIR or /tmp).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build

cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
ninja -C build-demo lexomat >/dev/null

run_dir=${1:-$(mktemp -d "${TMPDIR:-/tmp}/lexomat-demo-XXXXXX")}
mkdir -p "$run_dir"
cp examples/demo/words.txt examples/demo/text*.txt "$run_dir"/
documents=$(find "$run_dir" -maxdepth 1 -name 'text*.txt' | wc -l)
binary=$PWD/build-demo/lexomat
log=$run_dir/run.log
status=0
(cd "$run_dir" && printf '\nwords\n%d\n' "$documents" | "$binary" | tee "$log") || status=$?

# The statistics stand among the last lines of the run, before the label listing.
statistics=$(grep -E 'The mean of the cosine|when the zeros are not included|Morvo-Tamberlinck threshold' \
  "$log" | sed 's/^ *//' || true)
echo
echo "== summary"
echo "results (matrix.dbf, coocc.dbf, cosine.dbf, coocc.dat, cosine.dat, varlist.sps) in:"
echo "  $run_dir"
echo "the run's whole output: $log"
if (( status == 0 )) && [[ -n $statistics ]]; then
  echo "$statistics" | sed 's/^/  /'
else
  echo "the run ended with exit status $status and no statistics: see its output above" >&2
  exit 1
fi

#!/usr/bin/env bash
# Benchmark harness for lexomat: builds the release binary, makes or reuses the
# synthetic corpora, and times whole runs of the program beside the peer (a
# scikit-learn script doing the same analysis) and the physical floor (reading
# the corpus once and writing as many bytes as lexomat must write).
#
#   bench/run.sh [--scales "small medium large single"] [--reps N] [--smoke]
#
# Environment:
#   SHARED_BENCH  directory of gen_corpus.py, peer_sklearn.py and floor.sh
#                 (default: ../shared/bench relative to the repository root)
#   LEXOMAT       binary to time; when set, nothing is built (a stand-in such
#                 as /bin/true tests the plumbing)
#   REPS          timed runs per scale (default 3; --reps overrides)
#   BENCH_TMP     where the per-run working directories go (default $TMPDIR
#                 or /tmp)
#   BENCH_CORPORA where the generated corpora are kept and reused (default
#                 bench/corpora, git-ignored)
#
# See bench/README.md for what is measured and the targets.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
shared=${SHARED_BENCH:-$root/../shared/bench}
corpora=${BENCH_CORPORA:-$root/bench/corpora}
scales="small medium large single"
reps=${REPS:-3}
smoke=0

# Files a complete run leaves in its working directory.
outputs=(words.dbf word.ntx title.dbf title.dbt matrix.dbf matrix2.dbf
  coocc.dbf cosine.dbf coocc.dat cosine.dat varlist.sps)

usage() { sed -n '2,20p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; }
log() { printf '%s\n' "$*"; }

# ---- numbers (awk, so that fractions work)

calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }

median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { if (NR % 2) printf "%.3f", v[(NR + 1) / 2]
          else printf "%.3f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
minimum() { printf '%s\n' "$@" | sort -g | head -n 1; }
maximum() { printf '%s\n' "$@" | sort -g | tail -n 1; }

# ratio A B: A / B with two decimals; "-" when either is unknown or B is 0
ratio() {
  if [[ $1 == - || $2 == - ]]; then
    echo -
  else
    awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 == 0) print "-"; else printf "%.2f", a / b }'
  fi
}

# verdict AWK-CONDITION: "ok" or "MISSED"
verdict() { awk "BEGIN { print (($1) ? \"ok\" : \"MISSED\") }"; }

# peak_mb TIMEFILE: the peak RSS that /usr/bin/time -v recorded, in MB
peak_mb() { awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$1"; }

# ---- setup

find_binary() {
  if [[ -n ${LEXOMAT:-} ]]; then
    lexomat=$LEXOMAT
    log "binary: $lexomat (given by LEXOMAT, not built)"
  else
    log "building the release binary in build-release ..."
    cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DBUILD_TESTING=OFF > "$scratch/cmake.log" 2>&1 ||
      { cat "$scratch/cmake.log"; return 1; }
    ninja -C "$root/build-release" lexomat > "$scratch/ninja.log" 2>&1 ||
      { cat "$scratch/ninja.log"; return 1; }
    lexomat=$root/build-release/lexomat
  fi
  [[ -x $lexomat ]] || { log "run.sh: $lexomat is not an executable"; return 1; }
}

# The yardsticks are optional: whatever is missing is left out of the table.
find_yardsticks() {
  have_gen=0 have_peer=0 have_floor=0
  [[ -f $shared/gen_corpus.py ]] && have_gen=1
  ((smoke)) && return 0
  [[ -x $shared/floor.sh ]] && have_floor=1
  if [[ -f $shared/peer_sklearn.py ]] &&
    /usr/bin/python3 -c 'import numpy, scipy, sklearn' 2> /dev/null; then
    have_peer=1
  fi
  ((have_gen)) || log "no corpus generator in $shared: only corpora already in $corpora are used"
  ((have_peer)) || log "peer left out: no $shared/peer_sklearn.py, or no numpy/scipy/sklearn"
  ((have_floor)) || log "floor left out: no $shared/floor.sh"
  return 0
}

# corpus_for SCALE: prints the corpus directory, generating it when needed;
# prints nothing when there is none to be had
corpus_for() {
  local scale=$1 dir=$corpora/$1
  if [[ -f $dir/gen_corpus.json ]]; then
    echo "$dir"
  elif ((have_gen)); then
    local args=(--scale "$scale")
    [[ $scale == single ]] && args=(--single --strict)
    # --force: a directory without gen_corpus.json holds an unfinished generation
    if python3 "$shared/gen_corpus.py" "$dir" "${args[@]}" --seed 1 --force \
      > "$scratch/gen_$scale.log" 2>&1; then
      echo "$dir"
    else
      cat "$scratch/gen_$scale.log" >&2
    fi
  elif ((smoke)) && [[ $scale == small ]]; then
    echo "$root/examples/demo"
  fi
}

# document_count DIR: "docs" of gen_corpus.json, else the number of
# consecutive files text1.txt, text2.txt, ...
document_count() {
  local dir=$1 n=
  if [[ -f $dir/gen_corpus.json ]]; then
    n=$(sed -n 's/^ *"docs": *\([0-9]*\).*/\1/p' "$dir/gen_corpus.json")
  fi
  if [[ -z $n ]]; then
    n=0
    while [[ -e $dir/text$((n + 1)).txt ]]; do n=$((n + 1)); done
  fi
  echo "$n"
}

# ---- one run

# run_lexomat CORPUS N TAG: one whole run in a fresh copy of the corpus (the
# copy is not timed); sets run_wall (s) and run_rss (MB); fails when lexomat
# does, or in smoke mode when an output file is missing
run_lexomat() {
  local corpus=$1 n=$2 tag=$3 dir=$scratch/run status=0 t0 t1
  rm -rf "$dir"
  mkdir "$dir"
  cp -R "$corpus/." "$dir/"
  t0=$EPOCHREALTIME
  (cd "$dir" && printf '\nwords\n%d\n' "$n" |
    /usr/bin/time -v -o "$scratch/time_$tag" "$lexomat" > /dev/null 2> "$scratch/stderr_$tag") ||
    status=$?
  t1=$EPOCHREALTIME
  run_wall=$(calc "$t1 - $t0")
  run_rss=$(peak_mb "$scratch/time_$tag")
  if ((status != 0)); then
    log "  lexomat FAILED on run $tag with exit status $status"
    tail -n 20 "$scratch/stderr_$tag"
    return 1
  fi
  if ((smoke)); then
    local f missing=()
    for f in "${outputs[@]}"; do [[ -e $dir/$f ]] || missing+=("$f"); done
    if ((${#missing[@]})); then
      log "  lexomat FAILED on run $tag: no ${missing[*]}"
      return 1
    fi
  fi
}

# time_peer DIR: after a warm-up, REPS timed runs of the peer; sets peer_wall
# (median, s) and peer_rss (MB)
time_peer() {
  local dir=$1 r t0 t1 walls=() rss=()
  /usr/bin/python3 "$shared/peer_sklearn.py" "$dir" > /dev/null 2>&1 || return 1
  for ((r = 1; r <= reps; r++)); do
    t0=$EPOCHREALTIME
    /usr/bin/time -v -o "$scratch/time_peer" \
      /usr/bin/python3 "$shared/peer_sklearn.py" "$dir" > /dev/null 2>&1 || return 1
    t1=$EPOCHREALTIME
    walls+=("$(calc "$t1 - $t0")")
    rss+=("$(peak_mb "$scratch/time_peer")")
  done
  peer_wall=$(median "${walls[@]}")
  peer_rss=$(maximum "${rss[@]}")
}

# ---- one scale

declare -A row_docs row_words row_med row_min row_max row_rss row_peer row_peer_rss row_floor

# bench_scale SCALE: fails only when lexomat fails
bench_scale() {
  local scale=$1 corpus docs r walls=() rsss=()
  corpus=$(corpus_for "$scale")
  if [[ -z $corpus ]]; then
    log "== $scale: no corpus (generator absent or failed); left out"
    return 0
  fi
  docs=$(document_count "$corpus")
  log "== $scale: $corpus: $docs documents, $(awk 'END { print NR }' "$corpus/words.txt") lines in words.txt"
  row_docs[$scale]=$docs
  row_words[$scale]=$(awk 'END { print NR }' "$corpus/words.txt")

  if ((!smoke)); then
    run_lexomat "$corpus" "$docs" "$scale-warmup" || return 1
  fi
  for ((r = 1; r <= reps; r++)); do
    run_lexomat "$corpus" "$docs" "$scale-$r" || return 1
    walls+=("$run_wall")
    rsss+=("$run_rss")
    log "  run $r: $run_wall s, peak RSS $run_rss MB"
  done
  rm -rf "$scratch/run"
  row_med[$scale]=$(median "${walls[@]}")
  row_min[$scale]=$(minimum "${walls[@]}")
  row_max[$scale]=$(maximum "${walls[@]}")
  row_rss[$scale]=$(maximum "${rsss[@]}")
  row_peer[$scale]=- row_peer_rss[$scale]=- row_floor[$scale]=-
  ((have_peer || have_floor)) || return 0

  # The peer and the floor work on a copy on the same file system as
  # lexomat's runs, so that all three meet the same disk and page cache.
  local copy=$scratch/yardstick floor
  rm -rf "$copy"
  mkdir "$copy"
  cp -R "$corpus/." "$copy/"
  if ((have_peer)); then
    if time_peer "$copy"; then
      row_peer[$scale]=$peer_wall row_peer_rss[$scale]=$peer_rss
      log "  peer: median $peer_wall s, peak RSS $peer_rss MB"
    else
      log "  peer failed on $scale; left out"
    fi
  fi
  if ((have_floor)); then
    floor=$(REPS=$reps "$shared/floor.sh" "$copy" 2>&1 | sed -n 's/^floor_seconds //p' || true)
    if [[ -n $floor ]]; then
      row_floor[$scale]=$floor
      log "  floor: $floor s"
    else
      log "  floor failed on $scale; left out"
    fi
  fi
  rm -rf "$copy"
}

# ---- the summary

print_table() {
  local fmt='%-7s %7s %6s | %8s %8s %8s %7s | %8s %8s | %8s | %9s %10s\n' scale
  log ""
  log "lexomat $(git -C "$root" rev-parse --short HEAD 2> /dev/null || echo '(no commit)')," \
    "$(date '+%Y-%m-%d %H:%M'), $reps timed runs per scale, $(nproc) cores"
  # shellcheck disable=SC2059
  printf "$fmt" scale docs words "median s" "min s" "max s" "RSS MB" \
    "peer s" "peer MB" "floor s" peer/lexo lexo/floor
  for scale in $scales; do
    [[ -n ${row_med[$scale]:-} ]] || continue
    # shellcheck disable=SC2059
    printf "$fmt" "$scale" "${row_docs[$scale]}" "${row_words[$scale]}" \
      "${row_med[$scale]}" "${row_min[$scale]}" "${row_max[$scale]}" "${row_rss[$scale]}" \
      "${row_peer[$scale]}" "${row_peer_rss[$scale]}" "${row_floor[$scale]}" \
      "$(ratio "${row_peer[$scale]}" "${row_med[$scale]}")" \
      "$(ratio "${row_med[$scale]}" "${row_floor[$scale]}")"
  done
}

print_targets() {
  local scale med peer floor line
  log ""
  log "targets (ok / MISSED; - where a yardstick is missing):"
  for scale in $scales; do
    [[ -n ${row_med[$scale]:-} ]] || continue
    med=${row_med[$scale]} peer=${row_peer[$scale]} floor=${row_floor[$scale]}
    line="  $scale: 10x faster than the peer: "
    if [[ $peer == - ]]; then line+=-; else line+=$(verdict "$peer >= 10 * $med"); fi
    line+="; at most 2x the floor: "
    if [[ $floor == - ]]; then line+=-; else line+=$(verdict "$med <= 2 * $floor"); fi
    line+="; peak RSS at most 64 MB: $(verdict "${row_rss[$scale]} <= 64")"
    if [[ $scale == single && $floor != - ]]; then
      line+="; under 0.1 s beyond the floor: $(verdict "$med - $floor < 0.1")"
    fi
    log "$line"
  done
  if [[ -n ${row_rss[medium]:-} && -n ${row_rss[large]:-} ]]; then
    log "  flat memory, large (${row_rss[large]} MB) less than 10% over medium" \
      "(${row_rss[medium]} MB): $(verdict "${row_rss[large]} < 1.1 * ${row_rss[medium]}")"
  fi
}

main() {
  local scale failed=0
  find_binary
  find_yardsticks
  for scale in $scales; do
    bench_scale "$scale" || failed=1
  done
  print_table
  ((smoke)) || print_targets
  log ""
  log "results written to $results"
  if ((failed)); then
    log "lexomat failed on at least one run"
    return 1
  fi
}

while (($#)); do
  case $1 in
    --scales) scales=${2:?--scales needs a list}; shift 2 ;;
    --reps) reps=${2:?--reps needs a number}; shift 2 ;;
    --smoke) smoke=1; shift ;;
    -h | --help) usage; exit 0 ;;
    *) echo "run.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
done
[[ $reps =~ ^[1-9][0-9]*$ ]] || { echo "run.sh: --reps needs a positive whole number" >&2; exit 2; }
if ((smoke)); then
  scales=small reps=1
fi

mkdir -p "$root/bench/results"
results=$root/bench/results/$(date +%Y-%m-%d-%H%M%S).txt
scratch=$(mktemp -d "${BENCH_TMP:-${TMPDIR:-/tmp}}/lexomat-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Everything the harness prints also goes into the results file.
main 2>&1 | tee "$results"

#!/usr/bin/env python3
"""Times whole runs of lexomat on synthetic corpora, beside the yardsticks.

  bench/run.py [--scales "small medium large single document-1g wordlist-5m"] [--reps N] [--smoke]

Each row: one warm-up run, then REPS timed runs in a fresh copy of the corpus (the copy is not
timed), each under /usr/bin/time -f '%M': wall time (a monotonic clock around the run)
median/min/max, and the largest peak RSS.

Environment:
  SHARED_BENCH   folder of the yardsticks gen_corpus.py, peer_sklearn.py and floor.sh
                 (default: ../shared/bench beside the repository)
  LEXOMAT        binary to time; when set nothing is built (/bin/true tests the plumbing)
  BENCH_TMP      where the run folders go (default $TMPDIR or /tmp)
  BENCH_CORPORA  where the corpora are kept and reused (default bench/corpora, git-ignored)

See bench/README.md for what is measured and the targets.
"""
import argparse
import datetime
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHARED = os.environ.get("SHARED_BENCH", os.path.join(ROOT, "..", "shared", "bench"))
CORPORA = os.environ.get("BENCH_CORPORA", os.path.join(ROOT, "bench", "corpora"))
PEER_PYTHON = "/usr/bin/python3"
# The targets: the peer and the floor as below on the yardstick corpora, peak RSS at most
# 32 MB there and at most 64 MB on the stress corpora.
RSS_TARGET_MB = 32
STRESS_RSS_TARGET_MB = 64
PEER_FACTOR = 10
FLOOR_FACTOR = 2.5
PEER_TARGET_SCALES = ("medium", "large", "single")
FLOOR_TARGET_SCALES = ("medium", "large")

# The corpora: those of the yardstick generator, and the two stress corpora of bench/gen_big.py.
YARDSTICK_SCALES = {"small": ["--scale", "small"], "medium": ["--scale", "medium"],
                    "large": ["--scale", "large"], "single": ["--single", "--strict"]}
STRESS_SCALES = {"document-1g": ["--document"], "wordlist-5m": ["--wordlist"]}
DEFAULT_SCALES = "small medium large single document-1g wordlist-5m"

# Files a complete run leaves in its folder.
OUTPUTS = ["words.dbf", "word.ntx", "title.dbf", "title.dbt", "matrix.dbf", "matrix2.dbf",
           "coocc.dbf", "cosine.dbf", "coocc.dat", "cosine.dat", "varlist.sps"]
# A stress run goes on past any error box: each is answered Ignore, and confirmed.
IGNORE_ANSWERS = "i\ny\n" * 1000


def log(*parts):
    print(*parts, flush=True)


def build_binary(scratch):
    if os.environ.get("LEXOMAT"):
        binary = os.environ["LEXOMAT"]
        log(f"binary: {binary} (given by LEXOMAT, not built)")
    else:
        log("building the release binary in build-release ...")
        build = os.path.join(ROOT, "build-release")
        for command in (["cmake", "-S", ROOT, "-B", build, "-G", "Ninja",
                         "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF"],
                        ["ninja", "-C", build, "lexomat"]):
            done = subprocess.run(command, capture_output=True, text=True)
            if done.returncode != 0:
                sys.exit(done.stdout + done.stderr)
        binary = os.path.join(build, "lexomat")
    if not os.access(binary, os.X_OK):
        sys.exit(f"run.py: {binary} is not an executable")
    return binary


def corpus_for(scale, smoke):
    """The corpus folder for a scale, generated when missing; None when none can be had."""
    folder = os.path.join(CORPORA, scale)
    if os.path.exists(os.path.join(folder, "gen_corpus.json")):
        return folder
    if scale in STRESS_SCALES:
        command = [sys.executable, os.path.join(ROOT, "bench", "gen_big.py"), folder]
        command += STRESS_SCALES[scale]
    elif os.path.exists(os.path.join(SHARED, "gen_corpus.py")):
        command = [sys.executable, os.path.join(SHARED, "gen_corpus.py"), folder]
        command += YARDSTICK_SCALES[scale] + ["--seed", "1", "--force"]
    else:
        if smoke and scale == "small":
            log(f"no yardsticks in {SHARED} (set SHARED_BENCH): the smoke run times the demo "
                "corpus examples/demo instead of the small corpus")
            return os.path.join(ROOT, "examples", "demo")
        log(f"== {scale}: no corpus: no generator in {SHARED} (set SHARED_BENCH); left out")
        return None
    log(f"generating {folder} ...")
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        log(done.stdout + done.stderr)
        return None
    return folder


def document_count(folder):
    marker = os.path.join(folder, "gen_corpus.json")
    if os.path.exists(marker):
        with open(marker) as f:
            return int(json.load(f)["docs"])
    count = 0
    while os.path.exists(os.path.join(folder, f"text{count + 1}.txt")):
        count += 1
    return count


def line_count(path):
    with open(path, "rb") as f:
        return sum(chunk.count(b"\n") for chunk in iter(lambda: f.read(1 << 20), b""))


def timed(command, folder, stdin_text, scratch):
    """Runs command in folder under /usr/bin/time; (exit status, wall s, peak RSS MB). The wall
    time is a monotonic clock read around the run, to the millisecond (time's own figure has ten);
    the peak RSS is time's, which a child forked from this Python process could not report."""
    time_file = os.path.join(scratch, "time")
    with open(os.path.join(scratch, "stderr"), "w") as err:
        start = time.monotonic()
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", time_file] + command,
                              cwd=folder, input=stdin_text, text=True,
                              stdout=subprocess.DEVNULL, stderr=err)
        wall = time.monotonic() - start
    with open(time_file) as f:
        rss_kb = f.read().split()[-1]
    return done.returncode, wall, int(rss_kb) / 1024


def run_lexomat(binary, corpus, documents, stress, check_outputs, scratch):
    folder = os.path.join(scratch, "run")
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(corpus, folder)
    answers = f"\nwords\n{documents}\n" + (IGNORE_ANSWERS if stress else "")
    status, wall, rss = timed([binary], folder, answers, scratch)
    problem = None
    if status != 0:
        with open(os.path.join(scratch, "stderr")) as f:
            problem = f"exit status {status}: " + f.read()[-2000:]
    elif check_outputs:
        missing = [name for name in OUTPUTS if not os.path.exists(os.path.join(folder, name))]
        if missing:
            problem = "no " + " ".join(missing)
    shutil.rmtree(folder, ignore_errors=True)
    return wall, rss, problem


def have_peer():
    if not os.path.exists(os.path.join(SHARED, "peer_sklearn.py")):
        return False
    probe = subprocess.run([PEER_PYTHON, "-c", "import numpy, scipy, sklearn"],
                           capture_output=True)
    return probe.returncode == 0


def yardsticks(corpus, reps, scratch, row):
    """The peer and the floor, on a copy on the same file system as lexomat's runs."""
    copy = os.path.join(scratch, "yardstick")
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(corpus, copy)
    if have_peer():
        peer = [PEER_PYTHON, os.path.join(SHARED, "peer_sklearn.py"), copy]
        timed(peer, copy, "", scratch)
        runs = [timed(peer, copy, "", scratch) for _ in range(reps)]
        if all(status == 0 for status, _, _ in runs):
            row["peer"] = statistics.median(wall for _, wall, _ in runs)
            row["peer_rss"] = max(rss for _, _, rss in runs)
            log(f"  peer: median {row['peer']:.3f} s, peak RSS {row['peer_rss']:.1f} MB")
    floor_script = os.path.join(SHARED, "floor.sh")
    if os.access(floor_script, os.X_OK):
        done = subprocess.run([floor_script, copy], capture_output=True, text=True,
                              env={**os.environ, "REPS": str(reps)})
        for line in (done.stdout + done.stderr).splitlines():
            if line.startswith("floor_seconds "):
                row["floor"] = float(line.split()[1])
                log(f"  floor: {row['floor']:.3f} s")
    shutil.rmtree(copy, ignore_errors=True)


def bench_scale(scale, binary, args, scratch):
    corpus = corpus_for(scale, args.smoke)
    if corpus is None:
        return None, True
    stress = scale in STRESS_SCALES
    documents = document_count(corpus)
    words = line_count(os.path.join(corpus, "words.txt"))
    log(f"== {scale}: {corpus}: {documents} documents, {words} lines in words.txt")
    row = {"scale": scale, "docs": documents, "words": words}
    if not args.smoke:
        run_lexomat(binary, corpus, documents, stress, False, scratch)
    walls, rsss = [], []
    for r in range(1, args.reps + 1):
        wall, rss, problem = run_lexomat(binary, corpus, documents, stress, args.smoke, scratch)
        if problem:
            log(f"  lexomat FAILED on run {r}: {problem}")
            return None, False
        walls.append(wall)
        rsss.append(rss)
        log(f"  run {r}: {wall:.3f} s, peak RSS {rss:.1f} MB")
    row.update(median=statistics.median(walls), min=min(walls), max=max(walls), rss=max(rsss))
    if not args.smoke and not stress:
        yardsticks(corpus, args.reps, scratch, row)
    return row, True


def figure(value, digits=3):
    return "-" if value is None else f"{value:.{digits}f}"


def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


def print_summary(rows, reps, smoke):
    commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"],
                            capture_output=True, text=True).stdout.strip() or "(no commit)"
    log("")
    log(f"lexomat {commit}, {datetime.datetime.now():%Y-%m-%d %H:%M}, {reps} timed runs per "
        f"scale, {os.cpu_count()} cores")
    form = "{:<12} {:>6} {:>8} | {:>8} {:>8} {:>8} {:>7} | {:>8} {:>8} | {:>8} | {:>9} {:>10}"
    log(form.format("scale", "docs", "words", "median s", "min s", "max s", "RSS MB", "peer s",
                    "peer MB", "floor s", "peer/lexo", "lexo/floor"))
    for row in rows:
        peer, floor = row.get("peer"), row.get("floor")
        log(form.format(row["scale"], row["docs"], row["words"], figure(row["median"]),
                        figure(row["min"]), figure(row["max"]), figure(row["rss"], 1),
                        figure(peer), figure(row.get("peer_rss"), 1), figure(floor),
                        figure(ratio(peer, row["median"]), 2),
                        figure(ratio(row["median"], floor), 2)))
    if smoke:
        return
    log("")
    log("targets (ok / MISSED; - where a yardstick is missing):")

    def verdict(condition):
        return "-" if condition is None else ("ok" if condition else "MISSED")

    by_scale = {row["scale"]: row for row in rows}
    for row in rows:
        peer, floor, median = row.get("peer"), row.get("floor"), row["median"]
        rss_target = STRESS_RSS_TARGET_MB if row["scale"] in STRESS_SCALES else RSS_TARGET_MB
        line = f"  {row['scale']}: peak RSS at most {rss_target} MB: "
        line += verdict(row["rss"] <= rss_target)
        if row["scale"] in PEER_TARGET_SCALES:
            line += f"; {PEER_FACTOR}x faster than the peer: "
            line += verdict(None if peer is None else peer >= PEER_FACTOR * median)
        if row["scale"] in FLOOR_TARGET_SCALES:
            line += f"; at most {FLOOR_FACTOR}x the floor: "
            line += verdict(None if floor is None else median <= FLOOR_FACTOR * floor)
        log(line)
    if "medium" in by_scale and "large" in by_scale:
        medium, large = by_scale["medium"]["rss"], by_scale["large"]["rss"]
        log(f"  flat memory, large ({large:.1f} MB) less than 10% over medium ({medium:.1f} MB): "
            + verdict(large < 1.1 * medium))


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--scales", default=DEFAULT_SCALES)
    parser.add_argument("--reps", type=int, default=int(os.environ.get("REPS", 3)))
    parser.add_argument("--smoke", action="store_true",
                        help="what CI runs: the small corpus once, every output file checked")
    args = parser.parse_args()
    if args.reps < 1:
        parser.error("--reps needs a positive whole number")
    scales = args.scales.split()
    unknown = [s for s in scales if s not in YARDSTICK_SCALES and s not in STRESS_SCALES]
    if unknown:
        parser.error("unknown scale " + " ".join(unknown))
    if args.smoke:
        scales, args.reps = ["small"], 1

    results_dir = os.path.join(ROOT, "bench", "results")
    os.makedirs(results_dir, exist_ok=True)
    results = os.path.join(results_dir, f"{datetime.datetime.now():%Y-%m-%d-%H%M%S}.txt")
    # Everything printed also goes into the results file.
    tee = subprocess.Popen(["tee", results], stdin=subprocess.PIPE, text=True)
    os.dup2(tee.stdin.fileno(), sys.stdout.fileno())
    os.dup2(tee.stdin.fileno(), sys.stderr.fileno())

    tmp = os.environ.get("BENCH_TMP") or tempfile.gettempdir()
    failed = False
    with tempfile.TemporaryDirectory(prefix="lexomat-bench.", dir=tmp) as scratch:
        binary = build_binary(scratch)
        absent = [name for name in ("gen_corpus.py", "peer_sklearn.py", "floor.sh")
                  if not os.path.exists(os.path.join(SHARED, name))]
        if absent:
            log(f"yardsticks absent: no {' '.join(absent)} in {os.path.normpath(SHARED)} "
                "(set SHARED_BENCH); only corpora already in bench/corpora and the demo are used")
        elif not args.smoke and not have_peer():
            log("peer left out: no numpy/scipy/sklearn for /usr/bin/python3")
        rows = []
        for scale in scales:
            row, ok = bench_scale(scale, binary, args, scratch)
            failed |= not ok
            if row:
                rows.append(row)
        print_summary(rows, args.reps, args.smoke)
    log("")
    log(f"results written to {results}")
    if failed:
        log("lexomat failed on at least one run")
    sys.stdout.flush()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

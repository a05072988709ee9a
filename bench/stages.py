#!/usr/bin/env python3
"""CPU milliseconds of one lexomat run by stage, from a perf recording with call graphs.

  bench/stages.py PERF_DATA FREQUENCY

PERF_DATA comes from `perf record -e cpu-clock -F FREQUENCY -g` of one run of a build with frame
pointers (see bench/README.md, "Where the time goes"). Each sample goes to the outermost stage
function on its stack; a sample under none of them (start, exit, the erases, the dialogue) is
"outside the stages".
"""
import collections
import subprocess
import sys

# Function name fragments, outermost stage first in each call chain, and the row they count for.
STAGES = [
    ("build_document_table", "loading the documents"),
    ("leest", "the normaliser (leest)"),
    ("build_matrix_table", "counting and matrix records"),
    ("build_result_tables", "blank result tables"),
    ("build_matrix2", "matrix2 and the column sums"),
    ("fill_cooccurrences", "co-occurrences"),
    ("fill_cosines", "cosines"),
    ("write_dl_file", "DL and Pajek files"),
    ("write_pajek_file", "DL and Pajek files"),
]
OUTSIDE = "outside the stages"


def stage_of(frames):
    # perf lists the innermost frame first: the outermost stage is the last match.
    found = OUTSIDE
    for frame in frames:
        for fragment, stage in STAGES:
            if f"lexomat::{fragment}" in frame:
                found = stage
    return found


def samples(perf_data):
    script = subprocess.run(["perf", "script", "-i", perf_data, "-F", "ip,sym"],
                            capture_output=True, text=True, check=True).stdout
    frames = []
    for line in script.splitlines():
        if line.strip():
            frames.append(line.strip())
        elif frames:
            yield frames
            frames = []
    if frames:
        yield frames


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    perf_data, frequency = sys.argv[1], float(sys.argv[2])
    counts = collections.Counter(stage_of(frames) for frames in samples(perf_data))
    rows = [stage for _, stage in STAGES]
    rows = list(dict.fromkeys(rows)) + [OUTSIDE]
    total = sum(counts.values())
    for stage in rows:
        print(f"{stage:<32} {counts[stage] * 1000 / frequency:8.0f}")
    print(f"{'whole run':<32} {total * 1000 / frequency:8.0f}")


if __name__ == "__main__":
    main()

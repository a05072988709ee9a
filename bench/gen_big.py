#!/usr/bin/env python3
"""Makes the two stress corpora of the benchmark, deterministically.

  gen_big.py OUTDIR --document [--bytes N]   one document of N bytes (default 10^9) and a
                                             word list of 1,024 words
  gen_big.py OUTDIR --wordlist [--lines N]   a word list of N lines (default 5,000,000) and one
                                             small document

Both keep every count within the table fields, so that a run needs no error box: each listed
word stands at most 300 times in a document (its sum of squares then fits five digits), and the
rest of the big document is filler words that are not in the list. The corpus is complete when
gen_corpus.json is written, last.
"""
import argparse
import json
import os
import random
import sys

LETTERS = "abcdefghijklmnoprstuvw"
LIST_WORDS = 1024
MAX_OCCURRENCES = 300


def pseudo_word(rng, prefix):
    return prefix + "".join(rng.choice(LETTERS) for _ in range(rng.randint(3, 9)))


def listed_words(rng, count):
    """`count` different words: a word listed twice would count twice as often."""
    words, seen = [], set()
    while len(words) < count:
        word = pseudo_word(rng, "")
        if word not in seen:
            seen.add(word)
            words.append(word)
    return words


def write_lines(path, lines):
    with open(path, "w", newline="\n") as out:
        for line in lines:
            out.write(line + "\n")


def filler_block(rng, size):
    """About `size` bytes of lines of filler words (all begin with 'q', which no listed word has)."""
    filler = [pseudo_word(rng, "q") for _ in range(4096)]
    words, length = [], 0
    while length < size:
        word = rng.choice(filler)
        words.append(word)
        length += len(word) + 1
    lines = [" ".join(words[k:k + 12]) for k in range(0, len(words), 12)]
    return "\n".join(lines) + "\n"


def make_document(outdir, size, rng):
    words = listed_words(rng, LIST_WORDS)
    write_lines(os.path.join(outdir, "words.txt"), words)
    # Sixteen filler blocks of 1 MiB, taken in a seeded order, with listed words sprinkled in
    # until each has stood MAX_OCCURRENCES times.
    blocks = [filler_block(rng, 1 << 20) for _ in range(16)]
    pending = [word for word in words for _ in range(MAX_OCCURRENCES)]
    rng.shuffle(pending)
    per_block = max(1, len(pending) * (1 << 20) // max(size, 1) + 1)
    written = 0
    with open(os.path.join(outdir, "text1.txt"), "w", newline="\n") as out:
        while written < size:
            block = rng.choice(blocks)
            if pending:
                take, pending = pending[:per_block], pending[per_block:]
                lines = [" ".join(take[k:k + 12]) for k in range(0, len(take), 12)]
                block = "\n".join(lines) + "\n" + block
            block = block[: size - written]
            out.write(block)
            written += len(block)
    return 1


def make_wordlist(outdir, lines, rng):
    pool = listed_words(rng, 65536)
    with open(os.path.join(outdir, "words.txt"), "w", newline="\n") as out:
        for start in range(0, lines, 65536):
            out.write("".join(pool[k] + "\n" for k in range(min(65536, lines - start))))
    document = " ".join(rng.choice(pool[:2048]) for _ in range(200))
    write_lines(os.path.join(outdir, "text1.txt"), [document])
    return 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("outdir")
    kind = parser.add_mutually_exclusive_group(required=True)
    kind.add_argument("--document", action="store_true")
    kind.add_argument("--wordlist", action="store_true")
    parser.add_argument("--bytes", type=int, default=10**9)
    parser.add_argument("--lines", type=int, default=5_000_000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    os.makedirs(args.outdir, exist_ok=True)
    marker = os.path.join(args.outdir, "gen_corpus.json")
    if os.path.exists(marker):
        os.remove(marker)
    if args.document:
        docs = make_document(args.outdir, args.bytes, rng)
        settings = {"kind": "document", "bytes": args.bytes}
    else:
        docs = make_wordlist(args.outdir, args.lines, rng)
        settings = {"kind": "wordlist", "lines": args.lines}
    with open(marker, "w") as out:
        json.dump({"docs": docs, "seed": args.seed, **settings}, out, indent=1)
        out.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())

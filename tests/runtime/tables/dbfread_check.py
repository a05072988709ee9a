"""Reads the tables that dbfread_test.cpp wrote with an independent dBase reader and checks
every value against the values the test stored. Exit status 0 when all match."""

import sys

import dbfread


def read_records(path):
    table = dbfread.DBF(path, load=True, char_decode_errors="strict", encoding="latin-1")
    return table.field_names, table.records


def main(directory):
    failures = []

    names, records = read_records(f"{directory}/mixed.dbf")
    if names != ["WORD", "COUNT", "COSINE", "TI"]:
        failures.append(f"field names {names}")
    expected = [
        {"WORD": "APPLE", "COUNT": 7, "COSINE": 0.333333, "TI": "first text"},
        {"WORD": "", "COUNT": None, "COSINE": 0.0, "TI": None},
        {"WORD": "X" * 40, "COUNT": -9999, "COSINE": 999.999999, "TI": "y" * 1500},
        {"WORD": "caf\xe9", "COUNT": 0, "COSINE": 0.000001, "TI": "line one line two"},
    ]
    if len(records) != len(expected):
        failures.append(f"{len(records)} records, expected {len(expected)}")
    for number, (record, wanted) in enumerate(zip(records, expected), start=1):
        for name, value in wanted.items():
            got = record[name]
            if isinstance(value, float):
                same = got is not None and abs(got - value) < 1e-9
            else:
                same = got == value
            if not same:
                failures.append(f"record {number} {name}: {got!r} != {value!r}")

    for failure in failures:
        print("dbfread mismatch:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

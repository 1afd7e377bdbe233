#!/usr/bin/env python3
"""Compares two runs' data directories: the trace and every journal, line by line, with the fields that tell
the wall clock left out. Prints the first difference of each file and exits 1 on any; also checks that the
session did what it is there for, so that a script gone wrong cannot pass by doing nothing twice."""
import json
import sys
from pathlib import Path

# Fields that the wall clock writes (a run's start, a receipt's purchase time), and a receipt's signature, made
# over that time with the signing key a new store makes for itself: not part of a replay.
WALL_CLOCK = {"started", "purchaseTime", "signature"}

# What the session must have left in the trace and journals of each run.
EXPECTED = [
    ("trace.jsonl", {"event": "rescue_offered"}),
    ("trace.jsonl", {"event": "ad_requested"}),
    ("trace.jsonl", {"event": "ad_shown"}),
    ("trace.jsonl", {"event": "complete", "level": 1}),
    ("journals/firebase.jsonl", {"call": "fetched", "status": "success"}),
    ("journals/purchasing.jsonl", {"call": "PurchaseCompleted"}),
]


def strip(value):
    # A record carried as JSON text (a receipt in an analytics record) is compared as the record it is.
    if isinstance(value, str) and value.startswith("{"):
        try:
            return strip(json.loads(value))
        except json.JSONDecodeError:
            return value
    if isinstance(value, dict):
        return {k: strip(v) for k, v in value.items() if k not in WALL_CLOCK}
    if isinstance(value, list):
        return [strip(v) for v in value]
    return value


def lines(path):
    out = []
    for number, text in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        try:
            out.append(strip(json.loads(text)))
        except json.JSONDecodeError as error:
            raise SystemExit(f"{path}:{number}: not a JSON line ({error})")
    return out


def files(run):
    found = [Path("trace.jsonl")]
    journals = run / "journals"
    if journals.is_dir():
        found += sorted(p.relative_to(run) for p in journals.iterdir() if p.is_file() and ".jsonl" in p.name)
    return found


def main():
    first, second = Path(sys.argv[1]), Path(sys.argv[2])
    names = sorted(set(files(first)) | set(files(second)))
    failed = False
    for name in names:
        a, b = first / name, second / name
        if not a.exists() or not b.exists():
            print(f"replay differs: {name} is in one run only")
            failed = True
            continue
        la, lb = lines(a), lines(b)
        for number, (x, y) in enumerate(zip(la, lb), 1):
            if x != y:
                print(f"replay differs: {name} line {number}:\n  first:  {json.dumps(x)}\n  second: {json.dumps(y)}")
                failed = True
                break
        else:
            if len(la) != len(lb):
                print(f"replay differs: {name} has {len(la)} lines in the first run, {len(lb)} in the second")
                failed = True
    for name, fields in EXPECTED:
        if not any(all(line.get(k) == v for k, v in fields.items()) for line in lines(first / name)):
            print(f"replay session incomplete: no line with {json.dumps(fields)} in {name}")
            failed = True
    if failed:
        return 1
    total = sum(len(lines(first / n)) for n in names)
    print(f"replay-test: two runs of the session alike ({len(names)} files, {total} lines)")
    return 0


if __name__ == "__main__":
    sys.exit(main())

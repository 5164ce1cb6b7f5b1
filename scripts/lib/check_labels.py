#!/usr/bin/env python3
"""Fails when a test of a configured build carries no label, or one that no
stage of scripts/test runs: such a test would run nowhere.

    check_labels.py BUILD_DIR
"""
import json
import subprocess
import sys

LABELS = {"unit", "window", "screen-reader", "client", "package"}


def main() -> int:
    listing = subprocess.run(
        ["ctest", "--test-dir", sys.argv[1], "--show-only=json-v1"],
        check=True, capture_output=True, text=True).stdout
    wrong = []
    for test in json.loads(listing)["tests"]:
        labels = set()
        for prop in test.get("properties", []):
            if prop["name"] == "LABELS":
                labels.update(prop["value"])
        if len(labels) != 1 or not labels <= LABELS:
            wrong.append(f"{test['name']}: {sorted(labels) or 'no label'}")
    for line in wrong:
        print(f"test without one of the labels {sorted(LABELS)}: {line}", file=sys.stderr)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Writes the benchmarks' 13 MB font of pair data the user never edits
(tools/fixtures/kvfonts/shared_checks.py, large_pair_data_font) to the path
given: too large to keep among the fixtures, it is made where it is used.

make_large_gpos.py OUT
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "fixtures"))

from kvfonts import shared_checks  # noqa: E402


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], "wb") as f:
        f.write(shared_checks.large_pair_data_font())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

"""Writes a C++ source generated from the Unicode data into the build tree."""

import os


def write_generated_source(output, lines):
    """Writes `lines` to `output`, creating its folder."""
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))

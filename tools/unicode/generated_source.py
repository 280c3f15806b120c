"""What the generators of C++ sources from the Unicode data share: reading
its files, and writing a source into the build tree."""

import bz2
import os


def unicode_data_entries(folder):
    """The entries of UnicodeData.txt as (first, last, fields): one code point,
    or a range given by a First and a Last line, with the Last line's fields."""
    first = None
    with open(os.path.join(folder, "UnicodeData.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.split(";")
            code, name = int(fields[0], 16), fields[1]
            if name.endswith(", First>"):
                first = code
            elif name.endswith(", Last>"):
                yield first, code, fields
            else:
                yield code, code, fields


def unihan_lines(folder, name):
    """The (code point, key, value) lines of a Unihan data file."""
    with bz2.open(os.path.join(folder, name), "rt", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            code, key, value = line.rstrip("\n").split("\t", 2)
            yield int(code[2:], 16), key, value


def write_generated_source(output, lines):
    """Writes `lines` to `output`, creating its folder."""
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))

"""Helpers the table generators of this folder share to write C++ sources."""


def array_rows(items, per_row):
    """The lines of a C++ array's body: `per_row` items to a line, indented."""
    return ["    " + " ".join(items[at:at + per_row]) for at in range(0, len(items), per_row)]


def write_source(output, lines):
    with open(output, "w", encoding="utf-8") as out:
        out.write("\n".join(lines))

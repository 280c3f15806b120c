#!/usr/bin/env python3
"""Fails when two sources of one folder define the same file-local name.

A unity build compiles the .cpp files of a folder in batches, each batch as one
file, so a file-local name two files of a folder define is defined twice in
whichever batch holds both. Whether it breaks depends on where the batches
fall; this check does not: no file-local name may be defined twice in a folder.

File-local names are those of anonymous namespaces (functions, variables,
types, aliases, unscoped enumerators), static functions and variables at
namespace scope, const and constexpr variables at namespace scope (internal
linkage), and macros a .cpp file defines without undefining them. A file
marked SKIP_UNITY_BUILD_INCLUDE in a CMakeLists.txt is compiled on its own and
is left out.

The folders: every folder of src/ (KIVREL_FOLDERS in src/CMakeLists.txt, with
their subfolders) and the test program of the same name under tests/.

Usage: check_unity_names.py [TOP]   (default: the folder above tools/)
Prints each duplicate with the files and lines defining it; exit status 1 when there is one.
"""

import re
import sys
from collections import defaultdict
from pathlib import Path

TOKEN = re.compile(r"[A-Za-z_]\w*|\d[\w.']*|::|->|\S")
DEFINE = re.compile(r"^\s*#\s*define\s+([A-Za-z_]\w*)")
UNDEF = re.compile(r"^\s*#\s*undef\s+([A-Za-z_]\w*)")
SKIP_BLOCK = re.compile(r"set_source_files_properties\s*\(([^)]*?)PROPERTIES\s+SKIP_UNITY_BUILD_INCLUDE\s+ON\s*\)", re.S)
FOLDERS = re.compile(r"set\s*\(\s*KIVREL_FOLDERS\s+([^)]*)\)")
TYPE_KEYS = {"class", "struct", "union", "enum"}
NOT_NAMES = {"operator", "const", "constexpr", "static", "inline", "noexcept", "override", "final", "volatile",
             "int", "char", "bool", "double", "float", "long", "short", "unsigned", "signed", "void", "auto"}


def strip_code(text):
    """The text with comments, string and character literals blanked and
    preprocessor lines removed; newlines are kept so that lines still count."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # A preprocessor line with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        if c == "/" and text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 40]) if c in "uULR" else None
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = text.find(")" + raw.group(1) + '"', i)
            end = n if end < 0 else end + len(raw.group(1)) + 2
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
            continue
        if c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isdigit() and text[i + 1:i + 2].isalnum():  # 1'000
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        line_start = c == "\n" or (line_start and c in " \t")
        i += 1
    return "".join(out)


def tokens_with_lines(code):
    line = 1
    pos = 0
    for match in TOKEN.finditer(code):
        line += code.count("\n", pos, match.start())
        pos = match.start()
        yield match.group(), line


def is_name(token):
    return re.fullmatch(r"[A-Za-z_]\w*", token) is not None and token not in NOT_NAMES


def skip_group(tokens, i, open_, close):
    """Index after the group that opens at tokens[i]."""
    depth = 0
    while i < len(tokens):
        if tokens[i][0] == open_:
            depth += 1
        elif tokens[i][0] == close:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def strip_template_heads(words):
    """The statement's tokens without its template<...> heads."""
    out = []
    i = 0
    while i < len(words):
        if words[i][0] == "template" and i + 1 < len(words) and words[i + 1][0] == "<":
            depth = 0
            i += 1
            while i < len(words):
                depth += {"<": 1, ">": -1}.get(words[i][0], 0)
                i += 1
                if depth == 0:
                    break
            continue
        out.append(words[i])
        i += 1
    return out


def declared_name(words, local_scope, forward=False):
    """(name, line, alias) a namespace-scope statement declares as file-local,
    or None; alias is the type an alias stands for, else None.
    words: the statement's tokens up to (not including) its ';' or '{'.
    Types and aliases a source file defines are its own wherever they stand;
    functions and variables only in an anonymous namespace, as static, or as
    namespace-scope constants (internal linkage)."""
    words = strip_template_heads(words)
    if not words:
        return None
    texts = [w for w, _ in words]
    first = texts[0]
    if first in ("extern", "friend", "static_assert", "namespace") or texts[:2] == ["using", "namespace"]:
        return None
    if first == "using":
        if len(texts) >= 3 and texts[2] == "=":
            return (*words[1], " ".join(texts[3:]))
        return None
    if first == "typedef":
        names = [k for k, w in enumerate(words) if is_name(w[0])]
        if not names:
            return None
        return (*words[names[-1]], " ".join(texts[1:names[-1]]))
    # Types: class/struct/union/enum [class] Name ...
    head = [w for w in words if w[0] not in ("inline", "static", "constexpr", "const")]
    if head and head[0][0] in TYPE_KEYS:
        rest = head[1:]
        if rest and rest[0][0] in ("class", "struct"):
            rest = rest[1:]
        while rest and rest[0][0] == "[":  # attributes
            rest = rest[skip_group(rest, 0, "[", "]"):]
        if rest and is_name(rest[0][0]) and len(rest) == 1 and words is not None and forward:
            return None  # a declaration of a type defined elsewhere
        if rest and is_name(rest[0][0]) and (len(rest) == 1 or rest[1][0] in (":", "final")):
            return (*rest[0], None)
        if len(rest) == 0 or rest[0][0] == ":":
            return None  # anonymous type
    # The declarator: the name before the first top-level '(', '=', '[', '{' or the end.
    angle = 0
    paren = 0
    for k, (text, line) in enumerate(words):
        if text == "<" and paren == 0:
            angle += 1
        elif text == ">" and paren == 0 and angle > 0:
            angle -= 1
        elif text == ">>" and paren == 0 and angle > 0:
            angle = max(0, angle - 2)
        if angle:
            continue
        if text in ("(", "=", "[") or k == len(words) - 1:
            at = k - 1 if text in ("(", "=", "[") else k
            if at < 0 or not is_name(words[at][0]):
                return None
            if at > 0 and words[at - 1][0] in ("::", "operator", "~"):
                return None  # a member defined outside its class, an operator
            if at == 0:
                return None  # a macro's call, a constructor
            if local_scope:
                return (*words[at], None)
            static = "static" in texts[:at]
            constant = ("constexpr" in texts[:at] and "inline" not in texts[:at]) or (
                "const" in texts[:at] and text != "(" and "*" not in texts[texts.index("const"):at]
                and "inline" not in texts[:at])
            return (*words[at], None) if static or (constant and text != "(") else None
    return None


def enumerators(words):
    """The enumerators of an unscoped enum's body tokens."""
    names = []
    expect = True
    depth = 0
    for text, line in words:
        if text in "([{":
            depth += 1
        elif text in ")]}":
            depth -= 1
        elif depth == 0 and text == ",":
            expect = True
        elif expect and depth == 0 and is_name(text):
            names.append((text, line, None))
            expect = False
    return names


def file_local_names(path, everything=False, text=None):
    """[(name, line, alias)] the file defines for itself; alias is what an
    alias or a macro stands for, so that identical ones are told apart from
    clashing ones. With everything, every name declared at the global scope
    (what a header gives each file that includes it), macros left out."""
    if text is None:
        text = path.read_text(encoding="utf-8", errors="replace")
    names = []
    defined = {}
    for number, line in enumerate(text.splitlines(), start=1):
        if match := DEFINE.match(line):
            defined.setdefault(match.group(1), (number, " ".join(line[match.end():].split())))
        elif match := UNDEF.match(line):
            defined.pop(match.group(1), None)
    if not everything:
        names.extend((name, number, body) for name, (number, body) in defined.items())

    tokens = list(tokens_with_lines(strip_code(text)))
    # Scopes: 'anon', 'named' (namespaces) and 'other' (class, function, initialiser).
    scopes = []
    statement = []
    i = 0
    while i < len(tokens):
        text_, line = tokens[i]
        at_namespace = all(s in ("anon", "named") for s in scopes)
        if not at_namespace:
            if text_ == "{":
                scopes.append("other")
            elif text_ == "}":
                scopes.pop()
                statement = []
            i += 1
            continue
        local = "anon" in scopes or (everything and "named" not in scopes)
        # A header's names in a named namespace are reached by that name
        # only (or through a using-directive, which the caller follows).
        hidden = everything and "named" in scopes
        if text_ == "}":
            if scopes:
                scopes.pop()
            statement = []
            i += 1
            continue
        if not statement and is_name(text_) and i + 1 < len(tokens) and tokens[i + 1][0] == "(" \
                and text_ not in ("decltype", "alignas") and (text_.isupper() or "_" in text_ and text_.upper() == text_):
            # A macro's call (TEST_F(...), Q_DECLARE_METATYPE(...)): skip its arguments.
            i = skip_group(tokens, i + 1, "(", ")")
            if i < len(tokens) and tokens[i][0] == ";":
                i += 1
            continue
        if text_ == ";":
            if at_namespace:
                found = None if hidden else declared_name(statement, local, forward=True)
                if found:
                    names.append(found)
            statement = []
            i += 1
            continue
        if text_ == "{" and sum({"(": 1, ")": -1}.get(w, 0) for w, _ in statement) > 0:
            # Braces inside parentheses: a default argument's or a call's.
            i = skip_group(tokens, i, "{", "}")
            statement.append(("{}", line))
            continue
        if text_ == "{":
            texts = [w for w, _ in statement]
            if texts[:1] == ["namespace"] or texts[:2] == ["inline", "namespace"]:
                scopes.append("named" if any(is_name(t) for t in texts[1:] if t != "namespace") else "anon")
                statement = []
                i += 1
                continue
            if texts[:2] == ['extern', '""']:
                scopes.append("named")
                statement = []
                i += 1
                continue
            found = None if hidden else declared_name(statement, local)
            if found:
                names.append(found)
            end = skip_group(tokens, i, "{", "}")
            body = tokens[i + 1:end - 1]
            plain = [t for t in texts if t not in ("static", "inline", "constexpr", "const")]
            if local and plain[:1] == ["enum"] and plain[1:2] not in (["class"], ["struct"]):
                names.extend(enumerators(body))
            first_paren = texts.index("(") if "(" in texts else len(texts)
            first_equals = texts.index("=") if "=" in texts else len(texts)
            is_initialiser = first_equals < first_paren or (
                "(" not in texts and plain[:1] != [] and plain[0] not in TYPE_KEYS)
            i = end
            # A type's or a variable's braces end at their ';'; a function's at its '}'.
            if plain[:1] and plain[0] in TYPE_KEYS or is_initialiser:
                # Declarators after the type's body (struct X {...} a, b;) are ignored.
                while i < len(tokens) and tokens[i][0] != ";":
                    i += 1
                i += 1
            statement = []
            continue
        statement.append((text_, line))
        i += 1
    return names


def cmake_skip_list(top):
    skipped = set()
    for cmake in [*top.glob("src/**/CMakeLists.txt"), *top.glob("tests/**/CMakeLists.txt")]:
        for block in SKIP_BLOCK.finditer(cmake.read_text()):
            for entry in block.group(1).split():
                skipped.add((cmake.parent / entry).resolve())
    return skipped


def batched_folders(top):
    """{folder path: [.cpp files batched together]}."""
    match = FOLDERS.search((top / "src" / "CMakeLists.txt").read_text())
    names = match.group(1).split()
    skipped = cmake_skip_list(top)
    folders = defaultdict(list)
    for name in names:
        for path in sorted((top / "src" / name).rglob("*.cpp")):
            folders[path.parent].append(path)
        for path in sorted((top / "tests" / name).glob("*.cpp")):
            folders[path.parent].append(path)
    return {folder: [p for p in files if p.resolve() not in skipped] for folder, files in folders.items()}


USING_NAMESPACE = re.compile(r"^using\s+namespace\s+(\w+)\s*;", re.M)


def header_names(folder, files):
    """{name: ("header:line", alias)} of what the folder's headers declare at
    the global scope, and in the namespaces a file of the folder opens to the
    rest of its batch with a using-directive at file scope."""
    used = set()
    for path in files:
        used.update(USING_NAMESPACE.findall(strip_code(path.read_text(encoding="utf-8", errors="replace"))))
    names = {}
    for header in sorted(folder.glob("*.h")):
        text = header.read_text(encoding="utf-8", errors="replace")
        versions = [text] + [re.sub(rf"\bnamespace\s+{n}\s*{{", "namespace {", text) for n in sorted(used)]
        for version in versions:
            for name, line, alias in file_local_names(header, everything=True, text=version):
                names.setdefault(name, (f"{header.name}:{line}", alias))
    return names


def duplicates(top):
    report = []
    for folder, files in sorted(batched_folders(top).items()):
        where = defaultdict(list)
        declared = header_names(folder, files)
        for path in files:
            # A name of a header of the folder is in scope in the batch of
            # any file that includes it: a file-local one of the same name
            # beside it is ambiguous.
            for name, line, alias in file_local_names(path):
                if name in declared and (alias is None or alias != declared[name][1]):
                    report.append(f"{path.relative_to(top)}:{line}: {name} is also declared in "
                                  f"{folder.relative_to(top)}/{declared[name][0]}")
            for name, line, alias in sorted(set(file_local_names(path)), key=lambda n: n[1]):
                where[name].append((f"{path.relative_to(top)}:{line}", alias))
        for name, found in sorted(where.items()):
            places = [place for place, _ in found]
            files_defining = {place.rsplit(":", 1)[0] for place in places}
            aliases = {alias for _, alias in found}
            # The same alias or macro defined alike twice is allowed.
            if len(files_defining) > 1 and (None in aliases or len(aliases) > 1):
                report.append(f"{folder.relative_to(top)}: {name} is defined in " + ", ".join(places))
    return report


def main():
    top = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[1]
    report = duplicates(top.resolve())
    for line in report:
        print(line)
    if report:
        print("Give each a name of its own, or list the file under SKIP_UNITY_BUILD_INCLUDE.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

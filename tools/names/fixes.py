#!/usr/bin/env python3
"""What clang-tidy's naming fixes cannot do alone (tools/names/apply.sh).

  prepare OUT ROOT BUILD MAP IN...  merges clang-tidy's exported fixes into OUT,
                                 one fix per place: headers reached through the
                                 engine's include link point at engine/; writes
                                 the rename map (kind, old, new) to MAP
  inactive MAP FILE...           renames in code the host build never compiles
                                 (the web page's #ifdef __EMSCRIPTEN__ parts)
  docs MAP FILE...               renames `Class::old` and `_old` in Markdown
  map MAP FILE...                also `OLD_NAME`: in a map of the code, not of
                                 data (a scene file's "HIDE_DIRTY" stays)
"""

import re
import sys
from collections import defaultdict

import yaml

MESSAGE = re.compile(r"invalid case style for (.+) '([^']+)'")


def prepare(out_path, root, build, map_path, *inputs):
    doc = {"MainSourceFile": "", "Diagnostics": []}
    for path in inputs:
        with open(path, encoding="utf-8") as f:
            doc["Diagnostics"] += (yaml.safe_load(f) or {}).get("Diagnostics") or []
    link = f"{root}/{build}/engine_include/engine/"
    seen = set()
    kept = []
    renames = defaultdict(set)
    for diag in doc.get("Diagnostics") or []:
        if diag.get("DiagnosticName") != "readability-identifier-naming":
            continue
        message = diag["DiagnosticMessage"]
        match = MESSAGE.search(message["Message"])
        replacements = []
        for rep in message.get("Replacements") or []:
            rep["FilePath"] = rep["FilePath"].replace(link, f"{root}/engine/")
            key = (rep["FilePath"], rep["Offset"], rep["Length"], rep["ReplacementText"])
            if key not in seen:
                seen.add(key)
                replacements.append(rep)
            if match:
                renames[(match.group(1), match.group(2))].add(rep["ReplacementText"])
        message["FilePath"] = message["FilePath"].replace(link, f"{root}/engine/")
        message["Replacements"] = replacements
        if replacements:
            kept.append(diag)
    doc["Diagnostics"] = kept
    with open(out_path, "w", encoding="utf-8") as f:
        yaml.safe_dump(doc, f, allow_unicode=True, sort_keys=False)
    with open(map_path, "w", encoding="utf-8") as f:
        for (kind, old), news in sorted(renames.items()):
            for new in sorted(news):
                f.write(f"{kind}\t{old}\t{new}\n")


def read_map(map_path):
    """Old name -> new name, for names whose rename is the same everywhere and
    too distinctive to hit an unrelated word: a leading `_` or SCREAMING_CASE.
    (`events` -> `events_` in one class says nothing of another's `events`.)"""
    news = defaultdict(set)
    with open(map_path, encoding="utf-8") as f:
        for line in f:
            _, old, new = line.rstrip("\n").split("\t")
            news[old].add(new)
    return {
        old: next(iter(new))
        for old, new in news.items()
        if len(new) == 1
        and (old.startswith("_") or re.fullmatch(r"[A-Z][A-Z0-9]*_[A-Z0-9_]+", old))
    }


def rename_words(text, names):
    if not names:
        return text, 0
    pattern = re.compile(r"(?<![\w])(" + "|".join(map(re.escape, sorted(names, key=len, reverse=True))) + r")(?![\w])")
    return pattern.subn(lambda m: names[m.group(1)], text)


STRING = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'')


def rename_code(line, names):
    """Renames outside string and character literals only: strings bind scene
    files and log texts, which stay as they are."""
    out, count, last = [], 0, 0
    for m in STRING.finditer(line):
        done, n = rename_words(line[last : m.start()], names)
        out += [done, m.group(0)]
        count += n
        last = m.end()
    done, n = rename_words(line[last:], names)
    return "".join(out) + done, count + n


def web_only_lines(lines):
    """Indices of lines the host compiler skips: the #ifdef __EMSCRIPTEN__ (or
    #if defined(__EMSCRIPTEN__)) branch, up to its #else or #endif."""
    stack, skipped = [], set()
    for i, line in enumerate(lines):
        directive = line.strip()
        if re.match(r"#\s*if", directive):
            web = re.match(r"#\s*(ifdef\s+__EMSCRIPTEN__|if\s+defined\s*\(?\s*__EMSCRIPTEN__\s*\)?\s*$)", directive)
            stack.append(bool(web))
        elif re.match(r"#\s*(else|elif)", directive) and stack:
            stack[-1] = False
        elif re.match(r"#\s*endif", directive) and stack:
            stack.pop()
        elif any(stack):
            skipped.add(i)
    return skipped


def inactive(map_path, files):
    names = read_map(map_path)
    total = 0
    for path in files:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        count = 0
        for i in web_only_lines(lines):
            lines[i], n = rename_code(lines[i], names)
            count += n
        if count:
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(lines))
            print(f"  {path}: {count} in web-only code")
        total += count
    print(f"web-only code: {total} renamed")


def docs(map_path, files, screaming=False):
    """Most Markdown here describes data, whose strings look like names
    (`HIDE_DIRTY`, `settings`): only a code span that is plainly code changes,
    `Class::old`, `_old()`, and SCREAMING_CASE where the file maps the code."""
    names = read_map(map_path)
    if not names:
        return
    alternatives = "|".join(map(re.escape, sorted(names, key=len, reverse=True)))
    # `old`, `old()`, `Class::old`, `Class::old()` inside one code span.
    span = re.compile(r"`((?:[\w:]+::)?)(" + alternatives + r")((?:\(\))?)`")

    def rename(m):
        code = m.group(1) or m.group(2).startswith("_") or screaming
        return f"`{m.group(1)}{names[m.group(2)]}{m.group(3)}`" if code else m.group(0)

    total = 0
    for path in files:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        renamed = span.sub(rename, text)
        n = sum(a != b for a, b in zip(text.split("`"), renamed.split("`")))
        text = renamed
        if n:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            print(f"  {path}: {n} in code spans")
        total += n
    print(f"documentation: {total} renamed")


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    if command == "prepare":
        prepare(*args)
    elif command == "inactive":
        inactive(args[0], args[1:])
    elif command == "docs":
        docs(args[0], args[1:])
    elif command == "map":
        docs(args[0], args[1:], screaming=True)
    else:
        sys.exit(__doc__)

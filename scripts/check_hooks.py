#!/usr/bin/env python3
"""Fails when a hook of the program is filled by nothing the program runs.

A hook is a std::function member of a struct or class in a header under src/. The program fills it
when code under src/ assigns it (`x.Name = ...`, `Name = ...` in a member function, `: Name(...)` in
a constructor) or adds to it (`Name.push_back(`). A hook that only tests fill is a feature the user
cannot reach, so every hook must be filled, or be listed in the pending list with the feature it waits
for. A listed hook that is filled (or gone) fails too, so the list only shrinks.

Hooks are told apart by their struct: where two structs declare a hook of one name, an assignment
counts for the struct its object is declared as (a variable, a member or an accessor's return type);
one whose type cannot be told counts for every struct with that name.

usage: check_hooks.py [--repo DIR] [--pending FILE]
  DIR defaults to the checkout this script is in; FILE to DIR/scripts/pending_hooks.txt, one line a
  hook: `Struct::Name  the feature it waits for`; blank lines and lines starting with # are ignored.
Prints what is wrong and exits 1, or prints a count and exits 0.
"""
import argparse
import os
import re
import sys

SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")
HEADER_ENDINGS = (".h", ".hpp")

DECL = re.compile(r"std::function<")
TYPE_HEAD = re.compile(r"\b(struct|class)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+)\s*(?:final\s*)?(?::[^;{]*)?\{")
NAMESPACE_OR_BLOCK = re.compile(r"\{")


def strip_comments(text):
    """Comments and string literals blanked out, keeping every offset and line."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c == '"' or c == "'":
            if c == '"' and i > 0 and text[i - 1] == "R":  # raw string R"x(...)x"
                m = re.match(r'"([^(\s]*)\(', text[i:])
                if m:
                    end = text.find(")" + m.group(1) + '"', i)
                    end = n if end < 0 else end + len(m.group(1)) + 2
                    out.append("".join(ch if ch == "\n" else " " for ch in text[i:end]))
                    i = end
                    continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else text[i:j])
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def matching_brace(text, open_at):
    depth = 0
    for j in range(open_at, len(text)):
        if text[j] == "{":
            depth += 1
        elif text[j] == "}":
            depth -= 1
            if depth == 0:
                return j
    return len(text)


def type_spans(text):
    """(start, end, name) of every struct or class body."""
    spans = []
    for m in TYPE_HEAD.finditer(text):
        open_at = m.end() - 1
        spans.append((open_at, matching_brace(text, open_at), m.group(2)))
    return spans


def hook_declarations(path, text):
    """(struct, name, line, start, end) of each std::function member declared in a struct body."""
    spans = type_spans(text)
    found = []
    for m in DECL.finditer(text):
        # the template argument list, then the member's name
        depth, j = 0, m.end() - 1
        while j < len(text):
            if text[j] == "<":
                depth += 1
            elif text[j] == ">":
                depth -= 1
                if depth == 0:
                    break
            j += 1
        rest = re.match(r">\s*(\w+)\s*(?:=[^;]*|\{[^;]*\})?;", text[j:])
        if not rest:
            continue  # a parameter, a return type or a local, not a member
        name = rest.group(1)
        owners = [s for s in spans if s[0] < m.start() < s[1]]
        if not owners:
            continue
        # the innermost struct; a declaration inside a member function's body is a local
        owner = max(owners, key=lambda s: s[0])
        body = text[owner[0] + 1:m.start()]
        depth = body.count("{") - body.count("}")
        if depth != 0:
            continue
        # a parameter of a member function declared in the body
        statement = re.split(r"[;{}]", body)[-1]
        if statement.count("(") > statement.count(")"):
            continue
        line = text.count("\n", 0, m.start()) + 1
        found.append((owner[2], name, line, m.start(), j + rest.end()))
    return found


def variable_types(texts):
    """name -> set of type names, from declarations `Type name`, `Type& name`, `Type* name`, and from
    accessors `Type& name(`."""
    types = {}
    decl = re.compile(r"\b(\w+)(<[^<>;]*>)?\s*(?:const\s*)?[&*]*\s+(\w+)\s*(?:[;=,){(]|\[)")
    holders = {"unique_ptr", "shared_ptr", "weak_ptr", "optional", "QPointer", "reference_wrapper"}
    for text in texts.values():
        for m in decl.finditer(text):
            t, name = m.group(1), m.group(3)
            if t in holders and m.group(2):
                inner = re.findall(r"\w+", m.group(2))
                if inner:
                    t = inner[-1]
            if t in ("return", "new", "delete", "const", "auto", "else", "case", "goto", "typename", "using"):
                continue
            types.setdefault(name, set()).add(t)
    return types


MEMBER_FUNCTION = re.compile(r"\b(\w+)::~?\w+\s*\([^;{]*\)\s*(?:const\s*)?(?:override\s*)?(?::[^{;]*)?\{")


def member_function_spans(text):
    """(open, close, struct) of every member function body defined as Struct::Method(...) { ... }."""
    spans = []
    for m in MEMBER_FUNCTION.finditer(text):
        open_at = m.end() - 1
        spans.append((open_at, matching_brace(text, open_at), m.group(1)))
    return spans


CONSTRUCTOR = re.compile(r"\b(\w+)::(\w+)\s*\(")


def constructor_struct(text, at):
    """The struct whose out-of-line constructor's initialiser list holds offset `at`."""
    found = None
    for m in CONSTRUCTOR.finditer(text, max(0, at - 4000), at):
        if m.group(1) == m.group(2):
            found = m
    if not found:
        return None
    between = text[found.end():at]
    depth = 0
    for c in between:
        depth += c == "{"
        depth -= c == "}"
        if c == ";" and depth == 0:
            return None
    # inside the constructor's body (a call there), not in its initialiser list
    if depth != 0:
        return None
    return found.group(1)


def innermost(spans, at):
    inside = [s for s in spans if s[0] < at <= s[1]]
    return max(inside, key=lambda s: s[0])[2] if inside else None


def fills(texts, struct_names, declarations, types):
    """(struct, name) pairs that code under src/ fills."""
    filled = set()
    names = {}
    for struct, name in struct_names:
        names.setdefault(name, set()).add(struct)
    own = {}  # path -> spans of the declarations themselves
    for path, items in declarations.items():
        own[path] = [(start, end) for (_, _, _, start, end) in items]
    patterns = {}
    for name in names:
        n = re.escape(name)
        patterns[name] = re.compile(
            r"(?P<obj>(?:\b\w+\s*(?:\(\s*\))?\s*(?:\.|->)\s*)*)\b" + n + r"\s*(?:=(?!=)|\.\s*(?:push_back|emplace_back)\s*\()"
            r"|(?P<init>(?:(?<!:):|,)\s*)" + n + r"\s*[({]"
            r"|(?P<designated>\.)" + n + r"\s*=(?!=)")
    words = re.compile(r"\w+")
    for path, text in texts.items():
        in_own = own.get(path, [])
        present = set(words.findall(text))
        functions = None
        spans = None
        for name, structs in names.items():
            if name not in present:
                continue
            for m in patterns[name].finditer(text):
                if any(s <= m.start() < e for s, e in in_own):
                    continue
                # owner: the struct the filled hook belongs to; "" a struct without this hook;
                # None when it cannot be told (then every struct with the name counts)
                owner = None
                obj = m.group("obj")
                if m.group("designated") is not None:
                    owner = None
                elif m.group("init") is not None:
                    owner = constructor_struct(text, m.start())
                    if owner is None:
                        if spans is None:
                            spans = type_spans(text) if path.endswith(HEADER_ENDINGS) else []
                        owner = innermost(spans, m.start())
                    # `, Name(` outside any constructor is a call or an argument, not an initialiser
                    if owner is None:
                        owner = ""
                elif obj:
                    last = re.findall(r"(\w+)\s*(\(\s*\))?\s*(?:\.|->)\s*$", obj)
                    if last:
                        known = types.get(last[0][0], set())
                        candidates = known & structs
                        if len(candidates) == 1:
                            owner = next(iter(candidates))
                        elif known and not candidates:
                            owner = ""
                else:
                    if functions is None:
                        functions = member_function_spans(text)
                    if spans is None:
                        spans = type_spans(text) if path.endswith(HEADER_ENDINGS) else []
                    owner = innermost(functions, m.start()) or innermost(spans, m.start())
                if owner is not None and owner not in structs:
                    owner = ""
                if owner == "":
                    continue
                for s in ([owner] if owner else structs):
                    filled.add((s, name))
    return filled


def read_pending(path):
    pending = {}
    if not os.path.isfile(path):
        return pending, [f"{path}: no pending list"]
    problems = []
    with open(path, encoding="utf-8") as fh:
        for number, raw in enumerate(fh, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split(None, 1)
            key = parts[0]
            if "::" not in key or len(parts) < 2:
                problems.append(f"{path}:{number}: want `Struct::Name  the feature it waits for`")
                continue
            pending[tuple(key.split("::", 1))] = (number, parts[1])
    return pending, problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--repo", default=os.path.dirname(here))
    parser.add_argument("--pending")
    args = parser.parse_args()
    src = os.path.join(args.repo, "src")
    pending_path = args.pending or os.path.join(args.repo, "scripts", "pending_hooks.txt")

    texts = {}
    for root, _, files in os.walk(src):
        for f in sorted(files):
            if f.endswith(SOURCE_ENDINGS):
                p = os.path.join(root, f)
                with open(p, encoding="utf-8", errors="replace") as fh:
                    texts[p] = strip_comments(fh.read())
    declarations = {p: hook_declarations(p, t) for p, t in texts.items() if p.endswith(HEADER_ENDINGS)}
    hooks = {}
    for p, items in declarations.items():
        for struct, name, line, _, _ in items:
            hooks[(struct, name)] = (os.path.relpath(p, args.repo), line)
    filled = fills(texts, set(hooks), declarations, variable_types(texts))

    pending, problems = read_pending(pending_path)
    for key, (path, line) in sorted(hooks.items(), key=lambda kv: kv[1]):
        if key not in filled and key not in pending:
            problems.append(f"{path}:{line} {key[0]}::{key[1]} is filled by nothing under src/ and is not pending")
    for key, (number, _) in sorted(pending.items(), key=lambda kv: kv[1][0]):
        if key not in hooks:
            problems.append(f"{pending_path}:{number} {key[0]}::{key[1]} is pending but no longer exists")
        elif key in filled:
            problems.append(f"{pending_path}:{number} {key[0]}::{key[1]} is filled now: take it off the list")
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f"hooks: {len(hooks)} declared, {len(hooks) - len(pending)} filled, {len(pending)} pending")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the reference comments of the public headers against the code: every setting key and event that a
comment names (the manifest the table generator writes) is written in the code of its function, every
vocabulary table the function's body uses is named in its comment, and the shared library exports exactly
the functions the headers declare.

The code of a function is its body and, transitively, the bodies of the family helpers and the family
constants and tables it names (everything under src/ but the core, which serves every family and names
none). A key is found when it is a text literal of that code, or is made of literals the way the code makes
keys: "<prefix>_name" by the literal "name" (any text in angle brackets is filled in at run time, and the
literal parts around it must each be a literal, a printf conversion counting as such a part), "ns::name" by
the literals "ns" and "name", and "a_b" by a literal "a" used as a prefix and a literal "b". An event posted
is found when it is a literal of the code, or when the core's fan-out table posts it for a literal of the
code; an event that the fan-out replaces is not posted itself. An event read is a literal of the code, or,
named at run time, made of literals as a key is."""

import argparse
import json
import os
import re
import subprocess
import sys

TOKEN_RE = re.compile(r'''
      (?P<space>\s+)
    | (?P<comment>//[^\n]*|/\*.*?\*/)
    | (?P<string>"(?:\\.|[^"\\\n])*")
    | (?P<char>'(?:\\.|[^'\\\n])*')
    | (?P<directive>\#[^\n]*)
    | (?P<ident>[A-Za-z_][A-Za-z0-9_]*)
    | (?P<number>[0-9][A-Za-z0-9_.']*)
    | (?P<punct>::|->|[{}()\[\];,<>=*&+\-/%^!~?:.|])
''', re.S | re.X)


class Definition:
    def __init__(self, where):
        self.where = where
        self.literals = set()
        self.idents = set()


def unquote(text):
    return bytes(text[1:-1], 'utf-8').decode('unicode_escape')


def tokens_of(path):
    with open(path, encoding='utf-8') as f:
        text = f.read()
    out, pos, line = [], 0, 1
    while pos < len(text):
        m = TOKEN_RE.match(text, pos)
        if not m:
            raise SystemExit(f"{path}:{line}: cannot read {text[pos]!r}")
        kind = m.lastgroup
        if kind not in ('space', 'comment', 'directive'):
            out.append((kind, m.group(), line))
        line += m.group().count('\n')
        pos = m.end()
    return out


def parse_source(path, functions, constants):
    """Functions (name -> [Definition]) and namespace-scope constants (name -> [Definition]) of one file."""
    toks = tokens_of(path)
    i, n = 0, len(toks)
    scope_depth = 0  # open namespace and extern "C" blocks

    def block_end(start):
        depth = 0
        for k in range(start, n):
            if toks[k][1] == '{':
                depth += 1
            elif toks[k][1] == '}':
                depth -= 1
                if depth == 0:
                    return k
        raise SystemExit(f"{path}:{toks[start][2]}: unclosed block")

    def collect(d, start, end):
        for kind, value, _ in toks[start:end]:
            if kind == 'string':
                d.literals.add(unquote(value))
            elif kind == 'ident':
                d.idents.add(value)

    stmt_start = 0
    while i < n:
        kind, value, line = toks[i]
        if value == 'namespace' or (value == 'extern' and i + 1 < n and toks[i + 1][1] == '"C"'):
            k = i
            while toks[k][1] not in ('{', ';'):
                k += 1
            if toks[k][1] == '{':
                scope_depth += 1
            i = stmt_start = k + 1
            continue
        if value == '}' and scope_depth:
            scope_depth -= 1
            i = stmt_start = i + 1
            continue
        if value == ';':
            statement = toks[stmt_start:i]
            name = constant_name(statement)
            if name:
                d = Definition(f"{path}:{statement[0][2]}")
                collect(d, stmt_start, i)
                constants.setdefault(name, []).append(d)
            i = stmt_start = i + 1
            continue
        if value == '{':
            end = block_end(i)
            prev = toks[i - 1][1] if i else ''
            if prev in (')', 'noexcept', 'const', 'override'):
                name = function_name(toks, stmt_start, i)
                if name:
                    d = Definition(f"{path}:{toks[stmt_start][2]}")
                    collect(d, stmt_start, end)
                    functions.setdefault(name, []).append(d)
                i = stmt_start = end + 1
                continue
            i = end + 1  # a struct body or an initializer: part of the statement
            continue
        i += 1


def function_name(toks, start, brace):
    """The name before the parameter list of a definition that ends at brace."""
    depth = 0
    for k in range(brace - 1, start - 1, -1):
        v = toks[k][1]
        if v == ')':
            depth += 1
        elif v == '(':
            depth -= 1
            if depth == 0:
                return toks[k - 1][1] if k > start and toks[k - 1][0] == 'ident' else None
    return None


def constant_name(statement):
    """The name a namespace-scope 'constexpr T name[] = ...;', 'T name = ...;' or 'T name{...};' defines."""
    values = [t[1] for t in statement]
    start = next((k for k, v in enumerate(values) if v in ('=', '{')), None)
    if start is None or '(' in values[:start] or {'struct', 'class', 'union', 'enum'} & set(values[:start]):
        return None
    head = statement[:start]
    while head and head[-1][1] in (']', '['):
        head = head[:-1] if head[-1][1] == '[' else head[:[t[1] for t in head].index('[')]
    return head[-1][1] if head and head[-1][0] == 'ident' else None


def normalized(literals):
    """The literals, and the parts of each around its printf conversions, without edge underscores or the
    colons of a namespace ("tr69::%s_interface" gives "tr69" and "interface")."""
    out = set()
    for lit in literals:
        out.add(lit)
        for part in re.split(r'%[-+ #0-9.]*[a-zA-Z]+', lit):
            if part.strip('_:'):
                out.add(part.strip('_:'))
    return out


def key_found(key, lits):
    if key in lits:
        return True
    if '<' in key:
        parts = [p.strip('_:') for p in re.split(r'<[^>]*>', key)]
        return all(p in lits or key_found(p, lits) for p in parts if p)
    if '::' in key:
        ns, name = key.split('::', 1)
        return ns in lits and name in lits
    return any(key[:k] in lits and key[k + 1:] in lits for k, c in enumerate(key) if c == '_')


def fan_out(sources):
    """The core's fan-out rules: event -> (replaced, [events posted])."""
    path = os.path.join(sources, 'core', 'events.cpp')
    rules = {}
    with open(path, encoding='utf-8') as f:
        text = f.read()
    for m in re.finditer(r'\{"([^"]+)",\s*Effect::(\w+),\s*\{([^}]*)\}', text):
        posts = re.findall(r'"([^"]+)"', m.group(3))
        if m.group(2) == 'followed_accel':
            posts = ['ctf-restart', 'fastpath-restart'] + posts
        rules[m.group(1)] = (m.group(2) == 'replaced', posts)
    if not rules:
        raise SystemExit(f"{path}: no fan-out rules found")
    return rules


def exported(library):
    out = subprocess.run(['nm', '-D', '--defined-only', library], capture_output=True, text=True, check=True).stdout
    return {parts[2] for parts in (line.split() for line in out.splitlines())
            if len(parts) == 3 and parts[1] == 'T' and parts[2].startswith('Ax_')}


def resolve(ident, user, functions, constants):
    """The definitions a name used in definition `user` means: those of its own file when it has any (names
    in an anonymous namespace repeat from file to file), else those of internal headers, else all."""
    found = functions.get(ident, []) + constants.get(ident, [])
    def file_of(d):
        return d.where.rsplit(':', 1)[0]
    same = [d for d in found if file_of(d) == file_of(user)]
    headers = [d for d in found if file_of(d).endswith('.hpp')]
    return same or headers or found


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument('--manifest', required=True)
    ap.add_argument('--sources', required=True)
    ap.add_argument('--library', required=True)
    args = ap.parse_args()
    with open(args.manifest, encoding='utf-8') as f:
        manifest = json.load(f)
    errors = []

    declared = {f['function']: f for f in manifest['functions']}
    symbols = exported(args.library)
    for name in sorted(symbols - declared.keys()):
        errors.append(f"{args.library}: exports {name}, which no header declares")
    for name in sorted(declared.keys() - symbols):
        errors.append(f"{declared[name]['where']}: {name} is declared but not exported")

    functions, constants, family = {}, {}, set()
    for top, dirs, names in os.walk(args.sources):
        dirs.sort()
        core = os.path.relpath(top, args.sources).split(os.sep)[0] == 'core'
        for name in sorted(names):
            if name.endswith(('.cpp', '.hpp')):
                before = set(functions) | set(constants)
                parse_source(os.path.join(top, name), functions, constants)
                if not core:
                    family |= (set(functions) | set(constants)) - before
    rules = fan_out(args.sources)
    enumerations = manifest['enumerations']

    for entry in manifest['functions']:
        name, where = entry['function'], entry['where']
        if name not in functions:
            errors.append(f"{where}: {name} has no definition under {args.sources}")
            continue
        body = functions[name]
        literals, seen, todo = set(), {name}, list(body)
        while todo:
            d = todo.pop()
            literals |= d.literals
            for ident in d.idents - seen:
                if ident in family:
                    seen.add(ident)
                    todo.extend(resolve(ident, d, functions, constants))
        lits = normalized(literals)
        for key in entry['keys']:
            if not key_found(key, lits):
                errors.append(f"{where}: {name}: key \"{key}\" is not in its code")
        posted = set(literals)
        for event in literals & rules.keys():
            replaced, posts = rules[event]
            if replaced:
                posted.discard(event)
            posted |= set(posts)
        for event in entry['posts']:
            if event not in posted:
                errors.append(f"{where}: {name}: posted event \"{event}\" is not in its code")
        for event in entry['reads']:
            # an event named at run time ("Device.<i>.Status") is made of literals the way keys are
            if event not in literals and not ('<' in event and key_found(event, lits)):
                errors.append(f"{where}: {name}: event \"{event}\" is not in its code")
        named = entry['vocabularies'].values()
        for ident in set().union(*(d.idents for d in body)):
            for table in resolve(ident, body[0], {}, constants) if ident in family else []:
                for enumeration in enumerations:
                    if not table.idents & set(enumeration):
                        continue
                    if not any(all(c.startswith(prefix) for c in enumeration) for prefix in named):
                        errors.append(f"{where}: {name}: its body uses {ident}, whose values "
                                      f"({enumeration[0]}, ...) its comment does not name")

    for e in errors:
        print(e, file=sys.stderr)
    print(f"{len(declared)} functions declared, {len(symbols)} exported, {len(errors)} mismatches")
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main())

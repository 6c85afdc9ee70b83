#!/usr/bin/env python3
"""Generates axctl's table from the public headers: every exported function with its reference comment, its
parameters classified by how the command line converts them, a call thunk, the records with their fields,
the vocabularies of the enumerations and the status names; and, when asked, the manifest of what each
comment names (keys, events, vocabularies) for the check against the sources. Exits non-zero, naming the
header line, when a declaration has a shape it cannot handle or lacks its reference comment, so that no
function is ever silently missing from axctl or undocumented."""

import argparse
import json
import os
import re
import sys


class GenError(Exception):
    pass


class Token:
    def __init__(self, kind, value, line):
        self.kind, self.value, self.line = kind, value, line


TOKEN_RE = re.compile(r'''
      (?P<space>[ \t\r\f\v]+)
    | (?P<newline>\n)
    | (?P<comment>/\*.*?\*/)
    | (?P<linecomment>//[^\n]*)
    | (?P<string>"(?:\\.|[^"\\\n])*")
    | (?P<char>'(?:\\.|[^'\\\n])*')
    | (?P<ident>[A-Za-z_][A-Za-z0-9_]*)
    | (?P<number>[0-9][A-Za-z0-9_.]*)
    | (?P<punct>[{}()\[\];,*=&|<>+\-/%^!~?:.])
''', re.S | re.X)
DIRECTIVE_RE = re.compile(r'[ \t]*#')


def tokenize(text, path):
    """Tokens of a header; preprocessor lines are dropped (the contents of every branch are kept)."""
    tokens, pos, line, line_start = [], 0, 1, True
    while pos < len(text):
        if line_start and DIRECTIVE_RE.match(text, pos):
            while True:
                end = text.find('\n', pos)
                if end == -1:
                    pos = len(text)
                    break
                if end > 0 and text[end - 1] == '\\':
                    pos, line = end + 1, line + 1
                    continue
                pos = end
                break
            continue
        m = TOKEN_RE.match(text, pos)
        if not m:
            raise GenError(f"{path}:{line}: unexpected character {text[pos]!r}")
        kind, value = m.lastgroup, m.group()
        if kind == 'newline':
            line_start = True
        elif kind != 'space':
            line_start = False
            tokens.append(Token('comment' if kind == 'linecomment' else kind, value, line))
        line += value.count('\n')
        pos = m.end()
    return tokens


def comment_text(raw):
    """The words of a comment block, its lines joined by line feeds, decoration removed."""
    if raw.startswith('//'):
        return raw[2:].strip()
    lines = raw[2:-2].split('\n')
    return '\n'.join(re.sub(r'^\s*\*?\s?', '', l).rstrip() for l in lines).strip()


SECTION_RE = re.compile(r'^-{2,}.*-{2,}$')  # "---- Device identity ----" heads a group, documents nothing

# Type specifier words and the canonical spelling of their combinations.
SPECIFIER_WORDS = {'signed', 'unsigned', 'short', 'long', 'int', 'char', 'float', 'double', 'void', 'bool',
                   '_Bool'}
FIXED_SCALARS = {'int8_t', 'int16_t', 'int32_t', 'int64_t', 'uint8_t', 'uint16_t', 'uint32_t', 'uint64_t',
                 'size_t', 'ssize_t', 'intptr_t', 'uintptr_t'}
COUNT_NAME_RE = re.compile(r'count|num|len|size|capacity|^n$|^cnt$|^nb$', re.I)
SIZE_NAME_RE = re.compile(r'size|len', re.I)

# Functions that follow the store's convention (nonzero is success) instead of returning a status code.
STORE_RESULT = {'Ax_Init', 'Ax_InitNoStrict', 'Ax_Free'}
RELEASES_CONTEXT = {'Ax_Free'}


def canonical_specifiers(words, where):
    count = {w: words.count(w) for w in set(words)}
    if count.get('_Bool'):
        count['bool'] = count.pop('_Bool')
    if any(n > 1 for w, n in count.items() if w != 'long') or count.get('long', 0) > 2:
        raise GenError(f"{where}: repeated type word in '{' '.join(words)}'")
    sign = 'unsigned' if 'unsigned' in count else 'signed' if 'signed' in count else ''
    rest = [w for w in words if w not in ('signed', 'unsigned')]
    longs = count.get('long', 0)
    if 'char' in rest:
        if len(rest) != 1:
            raise GenError(f"{where}: bad type '{' '.join(words)}'")
        return f"{sign} char".strip()
    if rest in (['bool'], ['float'], ['double'], ['void']):
        if sign:
            raise GenError(f"{where}: bad type '{' '.join(words)}'")
        return rest[0]
    if 'double' in rest or 'float' in rest or 'bool' in rest or 'void' in rest:
        raise GenError(f"{where}: type '{' '.join(words)}' is not supported")
    if 'short' in rest:
        if longs or [w for w in rest if w not in ('short', 'int')]:
            raise GenError(f"{where}: bad type '{' '.join(words)}'")
        base = 'short'
    elif longs == 2:
        base = 'long long'
    elif longs == 1:
        base = 'long'
    else:
        base = 'int'
    if sign == 'unsigned':
        return 'unsigned ' + base if base != 'int' else 'unsigned int'
    return base


class Decl:
    """One declarator: its base type, pointer levels (each with its const flag), array dimensions."""

    def __init__(self, base, base_const, where):
        self.base = base              # canonical scalar, typedef name, or 'struct X'
        self.base_const = base_const
        self.pointers = []            # const flag of each '*', from the base outwards
        self.dims = []                # array dimension expressions (after the name)
        self.pointee_dim = None       # dimension of the array that '(*name)[N]' points to
        self.name = None
        self.where = where

    def type_text(self, with_name=True):
        name = self.name if with_name and self.name else ''
        text = ('const ' if self.base_const else '') + self.base
        stars = ''.join('*' + ('const ' if c else '') for c in self.pointers)
        if self.pointee_dim is not None:
            return f"{text} (*{name})[{self.pointee_dim}]"
        dims = ''.join(f"[{d}]" for d in self.dims)
        return f"{text} {stars}{name}{dims}".rstrip()


def expr_text(tokens):
    return ' '.join(t.value for t in tokens)


def parse_base(tokens, where):
    """The base type at the start of a declaration; returns (Decl without declarator, tokens left)."""
    i, words, base, const = 0, [], None, False
    while i < len(tokens) and tokens[i].kind == 'ident':
        v = tokens[i].value
        if v == 'const':
            const = True
        elif v == 'volatile':
            raise GenError(f"{where}: volatile is not supported")
        elif v in SPECIFIER_WORDS:
            words.append(v)
        elif v == 'struct':
            if words or base or i + 1 >= len(tokens):
                raise GenError(f"{where}: bad struct type")
            base = 'struct ' + tokens[i + 1].value
            i += 1
        elif not words and base is None:
            base = v
        else:
            break
        i += 1
    if words:
        if base:
            raise GenError(f"{where}: bad type near '{base}'")
        base = canonical_specifiers(words, where)
    if base is None:
        raise GenError(f"{where}: declaration without a type")
    return Decl(base, const, where), tokens[i:]


def parse_suffix(base, tokens, where):
    """Pointers, name and array dimensions of one declarator on a base type."""
    d = Decl(base.base, base.base_const, where)
    i = 0
    while i < len(tokens) and tokens[i].value == '*':
        i += 1
        const = i < len(tokens) and tokens[i].value == 'const'
        if const:
            i += 1
        d.pointers.append(const)
    rest = tokens[i:]
    if rest and rest[0].value == '(':
        # pointer to an array: (*name)[N]
        if len(rest) < 6 or rest[1].value != '*' or rest[2].kind != 'ident' or rest[3].value != ')' \
                or rest[4].value != '[' or rest[-1].value != ']':
            raise GenError(f"{where}: unsupported declarator '{expr_text(tokens)}'")
        d.name = rest[2].value
        d.pointers.append(False)
        d.pointee_dim = expr_text(rest[5:-1])
        return d
    if not rest or rest[0].kind != 'ident':
        raise GenError(f"{where}: declaration without a name: '{d.type_text()} {expr_text(rest)}'")
    d.name = rest[0].value
    rest = rest[1:]
    while rest:
        if rest[0].value != '[':
            raise GenError(f"{where}: unsupported declarator '{expr_text(tokens)}'")
        end = next((k for k, t in enumerate(rest) if t.value == ']'), None)
        if end is None:
            raise GenError(f"{where}: unclosed '[' in '{expr_text(tokens)}'")
        d.dims.append(expr_text(rest[1:end]))
        rest = rest[end + 1:]
    return d


def parse_declarator(tokens, where):
    base, rest = parse_base(tokens, where)
    return parse_suffix(base, rest, where)


def split_commas(tokens):
    parts, depth, cur = [], 0, []
    for t in tokens:
        if t.value in '([{':
            depth += 1
        elif t.value in ')]}':
            depth -= 1
        if t.value == ',' and depth == 0:
            parts.append(cur)
            cur = []
        else:
            cur.append(t)
    parts.append(cur)
    return parts


class Header:
    def __init__(self):
        self.functions = []   # (name, doc, [Decl], where)
        self.records = {}     # name -> (where, [Decl])
        self.record_order = []
        self.aliases = {}     # typedef name -> Decl of the aliased scalar, or 'enum'
        self.statuses = []    # enumerator names of the status codes
        self.vocabularies = []  # one list of enumerator names per enumeration of named values
        self.status_values = {}  # status name -> its number
        self.groups = {}      # function name -> "subsystem/family" of its header ("core" for core.h)
        self.group = ''       # the group of the header being read


def header_files(paths):
    """The headers named, and every header under a folder named, in a stable order, each with its group:
    the path below the folder without ".h" ("system/identity"), or the name of a header named alone."""
    files = []
    for path in paths:
        if not os.path.isdir(path):
            files.append((path, os.path.splitext(os.path.basename(path))[0]))
            continue
        for top, dirs, names in os.walk(path):
            dirs.sort()
            files.extend((os.path.join(top, n), os.path.relpath(os.path.join(top, n[:-2]), path))
                         for n in sorted(names) if n.endswith('.h'))
    return files


def parse_headers(paths):
    h = Header()
    for path, group in header_files(paths):
        with open(path, encoding='utf-8') as f:
            text = f.read()
        h.group = group.replace(os.sep, '/')
        parse_header(h, tokenize(text, path), path)
    return h


def parse_header(h, tokens, path):
    i, n, doc = 0, len(tokens), ''
    while i < n:
        t = tokens[i]
        if t.kind == 'comment':
            text = comment_text(t.value)
            if not SECTION_RE.match(text):
                doc = text
            i += 1
            continue
        if t.value == 'extern' and i + 2 < n and tokens[i + 1].value == '"C"' and tokens[i + 2].value == '{':
            i, doc = i + 3, ''
            continue
        if t.value == '}':
            i, doc = i + 1, ''
            continue
        stmt, depth, j = [], 0, i
        while True:
            if j >= n:
                raise GenError(f"{path}:{t.line}: declaration without a closing ';'")
            tk = tokens[j]
            if tk.value == '{':
                depth += 1
            elif tk.value == '}':
                depth -= 1
            if tk.value == ';' and depth == 0:
                break
            if tk.kind != 'comment':
                stmt.append(tk)
            j += 1
        parse_statement(h, stmt, doc, f"{path}:{t.line}")
        i, doc = j + 1, ''


def parse_statement(h, stmt, doc, where):
    first = stmt[0].value if stmt else ''
    if first == 'AX_API':
        parse_function(h, stmt[1:], doc, where)
    elif first == 'typedef':
        parse_typedef(h, stmt[1:], where)
    elif first == 'enum':
        parse_enum(h, stmt[1:], where)
    else:
        raise GenError(f"{where}: cannot handle the declaration '{expr_text(stmt)[:80]}' "
                       f"(functions are 'AX_API int Ax_Name(...) AX_NOEXCEPT;', records "
                       f"'typedef struct Name {{ ... }} Name;')")


def parse_function(h, toks, doc, where):
    open_at = next((k for k, t in enumerate(toks) if t.value == '('), None)
    if open_at is None or open_at < 2:
        raise GenError(f"{where}: cannot read the function declaration '{expr_text(toks)[:80]}'")
    name = toks[open_at - 1].value
    ret = expr_text(toks[:open_at - 1])
    depth, close_at = 0, None
    for k in range(open_at, len(toks)):
        if toks[k].value == '(':
            depth += 1
        elif toks[k].value == ')':
            depth -= 1
            if depth == 0:
                close_at = k
                break
    if close_at is None:
        raise GenError(f"{where}: {name}: unclosed parameter list")
    tail = [t.value for t in toks[close_at + 1:]]
    if tail not in ([], ['AX_NOEXCEPT']):
        raise GenError(f"{where}: {name}: unexpected '{' '.join(tail)}' after the parameter list")
    if not name.startswith('Ax_'):
        raise GenError(f"{where}: exported function '{name}' is not named Ax_...")
    if ret != 'int':
        raise GenError(f"{where}: {name}: returns '{ret}'; every function returns an int status")
    ptoks = toks[open_at + 1:close_at]
    decls = []
    if not (len(ptoks) == 1 and ptoks[0].value == 'void'):
        for part in split_commas(ptoks):
            if not part:
                raise GenError(f"{where}: {name}: empty parameter")
            decls.append(parse_declarator(part, f"{where}: {name}"))
    h.functions.append((name, doc, decls, where))
    h.groups[name] = h.group


def parse_typedef(h, toks, where):
    if toks and toks[0].value in ('struct', 'union', 'enum'):
        kind = toks[0].value
        tag = toks[1].value if len(toks) > 1 and toks[1].kind == 'ident' else None
        brace = next((k for k, t in enumerate(toks) if t.value == '{'), None)
        if brace is None:
            # typedef struct PXCTX PXCTX;  an opaque type, used through pointers only
            if kind != 'struct' or len(toks) != 3 or toks[2].value != tag:
                raise GenError(f"{where}: cannot handle 'typedef {expr_text(toks)}'")
            return
        close = len(toks) - 2
        if toks[close].value != '}' or toks[-1].kind != 'ident':
            raise GenError(f"{where}: cannot handle 'typedef {expr_text(toks)[:80]}'")
        name = toks[-1].value
        if kind == 'union':
            raise GenError(f"{where}: {name}: unions are not supported")
        if kind == 'enum':
            h.aliases[name] = 'enum'
            collect_enumerators(h, toks[brace + 1:close])
            return
        if tag and tag != name:
            raise GenError(f"{where}: record tag '{tag}' differs from its name '{name}'")
        fields = []
        for member in split_statements(toks[brace + 1:close]):
            if any(t.value in ('{', ':') for t in member):
                raise GenError(f"{where}: {name}: nested definitions and bit-fields are not supported")
            base, rest = parse_base(member, f"{where}: {name}")
            # int32_t a, b[4];  further declarators share the base type
            fields.extend(parse_suffix(base, part, f"{where}: {name}") for part in split_commas(rest))
        if not fields:
            raise GenError(f"{where}: record {name} has no fields")
        if name in h.records:
            raise GenError(f"{where}: record {name} is declared twice")
        h.records[name] = (where, fields)
        h.record_order.append(name)
        return
    d = parse_declarator(toks, where)
    if d.pointers or d.dims or d.pointee_dim is not None:
        raise GenError(f"{where}: cannot handle the typedef of {d.name}")
    h.aliases[d.name] = d


def split_statements(tokens):
    parts, cur = [], []
    for t in tokens:
        if t.value == ';':
            if cur:
                parts.append(cur)
            cur = []
        else:
            cur.append(t)
    if cur:
        parts.append(cur)
    return parts


def parse_enum(h, toks, where):
    brace = next((k for k, t in enumerate(toks) if t.value == '{'), None)
    if brace is None or toks[-1].value != '}':
        raise GenError(f"{where}: cannot handle 'enum {expr_text(toks)[:80]}'")
    collect_enumerators(h, toks[brace + 1:-1])


def collect_enumerators(h, toks):
    parts = [part for part in split_commas(toks) if part and part[0].kind == 'ident']
    names = [part[0].value for part in parts]
    if any(n == 'AX_OK' or n.startswith('AX_ERR_') for n in names):
        h.statuses.extend(names)
        for part in parts:
            if len(part) == 3 and part[1].value == '=' and part[2].kind == 'number':
                h.status_values[part[0].value] = int(part[2].value, 0)
    elif names:
        h.vocabularies.append(names)


# ---- classification of the parameters

class Param:
    def __init__(self, decl, kind, elem=None, ctype=None, partner=-1):
        self.decl, self.kind, self.elem, self.ctype, self.partner = decl, kind, elem, ctype, partner
        self.vocabulary = None  # the prefix of the named values it takes
        # elem: 'scalar', 'record', 'text' (a fixed text char[N]) or None
        # ctype: the C type of the value or of one element, as the thunk spells it


class Types:
    def __init__(self, h):
        self.h = h

    def resolve(self, base):
        """'scalar', 'record', 'context', 'char' or None."""
        if base in ('char',):
            return 'char'
        if base in ('signed char', 'unsigned char', 'short', 'unsigned short', 'int', 'unsigned int',
                    'long', 'unsigned long', 'long long', 'unsigned long long', 'bool', 'float', 'double') \
                or base in FIXED_SCALARS:
            return 'scalar'
        name = base[7:] if base.startswith('struct ') else base
        if name == 'PXCTX':
            return 'context'
        if name in self.h.records:
            return 'record'
        alias = self.h.aliases.get(name)
        if alias == 'enum':
            return 'scalar'
        if isinstance(alias, Decl):
            return self.resolve(alias.base)
        return None

    def is_integer(self, base):
        if self.resolve(base) != 'scalar':
            return False
        alias = self.h.aliases.get(base)
        if isinstance(alias, Decl):
            return self.is_integer(alias.base)
        return base not in ('bool', 'float', 'double')


def classify(types, fname, decls, where):
    n = len(decls)
    params = [None] * n

    def fail(d, why):
        raise GenError(f"{where}: {fname}: cannot handle parameter '{d.type_text()}': {why}")

    def is_count_value(d):
        return d is not None and not d.pointers and not d.dims and types.is_integer(d.base) \
            and COUNT_NAME_RE.search(d.name or '')

    def is_count_pointer(d):
        return d is not None and len(d.pointers) == 1 and not d.base_const and d.pointee_dim is None \
            and types.is_integer(d.base) and COUNT_NAME_RE.search(d.name or '')

    def element(d):
        cat = types.resolve(d.base)
        if cat == 'char':
            fail(d, 'an array of single characters')
        if cat not in ('scalar', 'record'):
            fail(d, f"unknown element type '{d.base}'")
        return cat

    # library-allocated arrays first: T **out with its count pointer beside it
    for i, d in enumerate(decls):
        if len(d.pointers) == 2 and types.resolve(d.base) in ('scalar', 'record') and d.pointee_dim is None:
            if d.base_const or any(d.pointers):
                fail(d, 'a library-allocated array is passed as T **')
            pos = i + 1 if i + 1 < n and is_count_pointer(decls[i + 1]) else \
                i - 1 if i > 0 and params[i - 1] is None and is_count_pointer(decls[i - 1]) else None
            if pos is None:
                # T **value without a count: the caller's pointer, written through or set to null
                if types.resolve(d.base) != 'scalar':
                    fail(d, 'a library-allocated array needs a count pointer next to it')
                params[i] = Param(d, 'PointerOut', 'scalar', d.base)
                continue
            params[i] = Param(d, 'AllocArray', element(d), d.base, pos)
            params[pos] = Param(decls[pos], 'Count', 'scalar', decls[pos].base, i)

    # arrays passed in with their count just before them, const T *items after <int> count
    for i, d in enumerate(decls):
        if len(d.pointers) == 1 and d.base_const and not d.pointers[0] and d.pointee_dim is None and \
                types.resolve(d.base) in ('scalar', 'record') and i > 0 and params[i - 1] is None and \
                is_count_value(decls[i - 1]) and not (i + 1 < n and is_count_value(decls[i + 1])):
            params[i] = Param(d, 'ArrayIn', element(d), 'const ' + d.base, i - 1)
            params[i - 1] = Param(decls[i - 1], 'Count', 'scalar', decls[i - 1].base, i)

    i = 0
    while i < n:
        if params[i] is not None:
            i += 1
            continue
        d = decls[i]
        nxt = decls[i + 1] if i + 1 < n and params[i + 1] is None else None
        cat = types.resolve(d.base)
        depth = len(d.pointers)
        if d.dims:
            # char name[N]: a text out of fixed size, the function writing at most N bytes
            if cat != 'char' or d.base_const or depth != 0 or len(d.dims) != 1:
                fail(d, 'array parameters are written as pointers here, except a fixed text out char name[N]')
            params[i] = Param(d, 'TextOut')
            i += 1
            continue
        if cat is None:
            fail(d, f"unknown type '{d.base}'")
        if cat == 'context':
            if d.base_const or any(d.pointers) or depth not in (1, 2):
                fail(d, 'the context is PXCTX * (or PXCTX ** to open one)')
            params[i] = Param(d, 'Context' if depth == 1 else 'ContextOut')
        elif d.pointee_dim is not None:
            if cat != 'char' or depth != 1:
                fail(d, 'only pointers to fixed texts, char (*name)[N], are supported')
            ctype = f"char[{d.pointee_dim}]"
            if d.base_const and is_count_value(nxt):
                params[i] = Param(d, 'ArrayIn', 'text', 'const ' + ctype, i + 1)
                params[i + 1] = Param(nxt, 'Count', 'scalar', nxt.base, i)
            elif not d.base_const and is_count_pointer(nxt):
                params[i] = Param(d, 'ArrayOut', 'text', ctype, i + 1)
                params[i + 1] = Param(nxt, 'Count', 'scalar', nxt.base, i)
            else:
                fail(d, 'an array of texts needs its count next to it')
        elif depth == 0:
            if cat == 'char':
                fail(d, 'a single character')
            if cat != 'scalar':
                fail(d, 'records are passed by pointer')
            params[i] = Param(d, 'ScalarIn', 'scalar', d.base)
        elif depth == 1 and cat == 'char':
            if d.base_const:
                params[i] = Param(d, 'TextIn')
            elif nxt is not None and not nxt.pointers and types.is_integer(nxt.base) and \
                    (nxt.base == 'size_t' or SIZE_NAME_RE.search(nxt.name or '')):
                params[i] = Param(d, 'TextOut', partner=i + 1)
                params[i + 1] = Param(nxt, 'Size', 'scalar', nxt.base, i)
            else:
                fail(d, 'a text out buffer is followed by its size_t size')
        elif depth == 1:
            if d.pointers[0]:
                fail(d, 'a const pointer')
            if d.base_const:
                if is_count_value(nxt):
                    params[i] = Param(d, 'ArrayIn', element(d), 'const ' + d.base, i + 1)
                    params[i + 1] = Param(nxt, 'Count', 'scalar', nxt.base, i)
                elif cat == 'record':
                    params[i] = Param(d, 'RecordIn', 'record', 'const ' + d.base)
                else:
                    params[i] = Param(d, 'OptionalIn', 'scalar', d.base)
            else:
                if is_count_pointer(nxt):
                    params[i] = Param(d, 'ArrayOut', element(d), d.base, i + 1)
                    params[i + 1] = Param(nxt, 'Count', 'scalar', nxt.base, i)
                elif cat == 'record':
                    params[i] = Param(d, 'RecordOut', 'record', d.base)
                else:
                    params[i] = Param(d, 'ScalarOut', 'scalar', d.base)
        elif depth == 2 and cat == 'char' and d.base_const and not d.pointers[1]:
            if not is_count_value(nxt):
                fail(d, 'an array of texts needs its count next to it')
            ptr_const = ' const' if d.pointers[0] else ''
            params[i] = Param(d, 'TextArrayIn', partner=i + 1)
            params[i].ctype = 'const char *' + ptr_const
            params[i + 1] = Param(nxt, 'Count', 'scalar', nxt.base, i)
        else:
            fail(d, 'no conversion from the command line for this type')
        i += 1
    return params


def thunk_argument(p, index):
    k = p.kind
    if k == 'Context':
        return 'a.ctx()'
    if k == 'ContextOut':
        return 'a.ctx_out()'
    if k == 'TextIn':
        return f'a.text({index})'
    if k == 'TextOut':
        return f'a.ptr<char>({index})'
    if k == 'Size':
        return f'static_cast<{p.ctype}>(a.size({p.partner}))'
    if k == 'ScalarIn':
        return f'a.value<{p.ctype}>({index})'
    if k == 'TextArrayIn':
        return f'a.texts({index})'
    if k == 'Count':
        # a count passed by value is the number of elements given; by pointer it is in/out
        if p.decl.pointers:
            return f'a.ptr<{p.ctype}>({index})'
        return f'a.value<{p.ctype}>({index})'
    if k in ('AllocArray', 'PointerOut'):
        return f'a.ptr<{p.ctype} *>({index})'
    if k == 'OptionalIn':
        return f'a.optional<const {p.ctype}>({index})'
    return f'a.ptr<{p.ctype}>({index})'   # ScalarOut, RecordIn, RecordOut, ArrayIn, ArrayOut


# ---- reference comments

# What a reference comment names. Double quotes name things: setting keys, events, files, commands; a value
# text is written in single quotes. A quoted name is an event posted after the word "posts" (up to the end of
# the sentence or a word that starts a condition), an event read after the word "event", a file, tool or
# boot variable after one of those words, and otherwise a setting key, unless it is a path or a command line.
# "param: AX_PREFIX_*" says that a parameter takes the named values of the enumeration of that prefix.
COMMENT_TOKEN_RE = re.compile(r"""
      (?P<name>"[^"\n]*")
    | (?P<value>'[^'\n]*')
    | (?P<vocabulary>(?P<param>[a-z_][a-z0-9_]*(?:\.[a-z_][a-z0-9_]*)?):\s+(?P<prefix>AX_[A-Z0-9_]*)\*)
    | (?P<number>[0-9][0-9.]*[0-9]|[0-9])
    | (?P<word>[A-Za-z_][A-Za-z0-9_-]*)
    | (?P<stop>[.;:])
    | (?P<other>\S)
""", re.X)
CONDITION_WORDS = {'on', 'when', 'unless', 'if', 'with', 'once', 'after', 'before'}
JOINING = {'and', 'or', 'then', ',', '/'}
OTHER_MARKERS = {'file', 'files', 'tool', 'tools', 'command', 'script', 'variable', 'variables'}


class Reference:
    def __init__(self):
        self.keys, self.posts, self.reads, self.vocabularies = [], [], [], {}


def read_reference(doc):
    ref, state = Reference(), None
    for m in COMMENT_TOKEN_RE.finditer(doc):
        kind, text = m.lastgroup, m.group()
        if kind == 'vocabulary':
            ref.vocabularies[m.group('param')] = m.group('prefix')
            state = None
        elif kind == 'name':
            name = text[1:-1]
            if name.startswith('/') or ' ' in name or not name or state == 'other':
                target = None
            elif state == 'post':
                target = ref.posts
            elif state == 'read':
                target = ref.reads
            else:
                target = ref.keys
            if target is not None and name not in target:
                target.append(name)
        elif kind == 'word':
            word = text.lower()
            if word == 'posts':
                state = 'post'
            elif state == 'post':
                if word in CONDITION_WORDS:
                    state = None
            elif word in ('event', 'events'):
                state = 'read'
            elif word in OTHER_MARKERS:
                state = 'other'
            elif word not in JOINING:
                state = None
        elif kind == 'stop':
            state = None
        elif kind in ('number', 'value') or text not in JOINING:
            if state != 'post':
                state = None
    return ref


def vocabulary_of(h, prefix, where):
    """The enumerators that prefix selects: all of one enumeration and none of another."""
    blocks = [b for b in h.vocabularies if any(n.startswith(prefix) for n in b)]
    if not prefix.endswith('_') or len(blocks) != 1 or not all(n.startswith(prefix) for n in blocks[0]):
        raise GenError(f"{where}: '{prefix}*' does not name one enumeration of named values")
    return blocks[0]


def check_reference(h, types, fname, doc, params, where):
    if not doc:
        raise GenError(f"{where}: {fname} has no reference comment above it")
    ref = read_reference(doc)
    if re.search(r'\bposts\b', doc, re.I) and not ref.posts:
        raise GenError(f"{where}: {fname}: its comment says it posts, but names no event in double quotes")
    by_name = {p.decl.name: p for p in params}
    for param, prefix in ref.vocabularies.items():
        param, _, field = param.partition('.')
        p = by_name.get(param)
        if p is None:
            raise GenError(f"{where}: {fname}: the comment gives values to '{param}', which is no parameter")
        vocabulary_of(h, prefix, where)
        if field:
            # record.field: AX_X_*, a field of a record parameter; axctl shows such fields as numbers
            fields = h.records[p.ctype.replace('const ', '')][1] if p.kind in ('RecordIn', 'RecordOut') else []
            d = next((f for f in fields if f.name == field), None)
            if d is None or d.pointers or d.dims or not types.is_integer(d.base):
                raise GenError(f"{where}: {fname}: '{param}.{field}' is no integer field of a record parameter")
            continue
        if p.elem != 'scalar' or not types.is_integer(p.ctype.replace('const ', '')) or \
                p.kind not in ('ScalarIn', 'ScalarOut', 'ArrayIn', 'ArrayOut'):
            raise GenError(f"{where}: {fname}: '{param}' takes no enumeration value ({p.decl.type_text()})")
        p.vocabulary = prefix
    return ref


def vocabulary_var(prefix):
    return f'kVocabulary_{prefix}'


# ---- output

def cstr(text):
    out = text.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n').replace('\t', '\\t')
    return f'"{out}"'


def ident(name):
    return re.sub(r'\W', '_', name)


def scalar_expr(ctype):
    return f'scalar_of<{ctype}>()'


def record_var(name):
    return f'kRecord_{ident(name)}'


def emit_field(types, rname, d, where):
    cat = types.resolve(d.base)
    if d.pointers or d.pointee_dim is not None:
        raise GenError(f"{where}: {rname}.{d.name}: pointers cannot be shown or passed")
    member = f'{rname}::{d.name}'
    off = f'offsetof({rname}, {d.name})'
    if cat == 'char' and d.dims:
        if len(d.dims) > 2:
            raise GenError(f"{where}: {rname}.{d.name}: more than two dimensions")
        if len(d.dims) == 1:
            return f'{{"{d.name}", FieldKind::Text, {{}}, nullptr, {off}, sizeof({member}), 1}}'
        return (f'{{"{d.name}", FieldKind::Text, {{}}, nullptr, {off}, sizeof({member}[0]), '
                f'std::extent_v<decltype({member})>}}')
    if cat in ('scalar', 'char'):
        if len(d.dims) > 1:
            raise GenError(f"{where}: {rname}.{d.name}: more than one dimension")
        if d.dims and d.base in ('unsigned char', 'signed char', 'uint8_t', 'int8_t'):
            return f'{{"{d.name}", FieldKind::Bytes, {{}}, nullptr, {off}, sizeof({member}), 1}}'
        count = f'std::extent_v<decltype({member})>' if d.dims else '1'
        return (f'{{"{d.name}", FieldKind::Scalar, {scalar_expr(d.base)}, nullptr, {off}, '
                f'sizeof({d.base}), {count}}}')
    if cat == 'record':
        if len(d.dims) > 1:
            raise GenError(f"{where}: {rname}.{d.name}: more than one dimension")
        count = f'std::extent_v<decltype({member})>' if d.dims else '1'
        return (f'{{"{d.name}", FieldKind::Record, {{}}, &{record_var(d.base)}, {off}, '
                f'sizeof({d.base}), {count}}}')
    raise GenError(f"{where}: {rname}.{d.name}: cannot handle the field type '{d.base}'")


def param_entry(p):
    d = p.decl
    elem = {'scalar': 'Scalar', 'record': 'Record', 'text': 'Text', None: 'Text'}[p.elem]
    scalar = scalar_expr(p.ctype) if p.elem == 'scalar' else '{}'
    record = f'&{record_var(d.base)}' if p.elem == 'record' else 'nullptr'
    if p.elem == 'record':
        size = f'sizeof({d.base})'
    elif p.elem == 'scalar':
        size = f'sizeof({p.ctype})'
    elif p.elem == 'text':
        size = f'sizeof(char[{d.pointee_dim}])'
    elif p.kind == 'TextOut' and d.dims:
        size = f'sizeof(char[{d.dims[0]}])'
    else:
        size = '0'
    vocabulary = f'&{vocabulary_var(p.vocabulary)}' if p.vocabulary else 'nullptr'
    return (f'{{{cstr(d.name)}, {cstr(d.type_text())}, ParamKind::{p.kind}, FieldKind::{elem}, {scalar}, '
            f'{record}, {size}, {p.partner}, {vocabulary}}}')


def generate(h, include, manifest=None, reference=None):
    if not h.functions:
        raise GenError('no exported function found in the headers')
    if not h.statuses:
        raise GenError('no status codes (AX_OK, AX_ERR_...) found in the headers')
    if manifest is not None:
        manifest['enumerations'] = h.vocabularies
    types = Types(h)
    out = ['// Generated by tools/gen_axctl_table.py from the public headers. Do not edit.',
           f'#include <{include}>', '', '#include <cstddef>', '#include <iterator>', '#include <type_traits>', '',
           '#include "args.hpp"', '#include "table.hpp"', '', 'namespace axctl {', '']
    for name in h.record_order:
        out.append(f'extern const Record {record_var(name)};')
    out.append('')
    for name in h.record_order:
        where, fields = h.records[name]
        out.append(f'const Field kFields_{ident(name)}[] = {{')
        for d in fields:
            out.append('    ' + emit_field(types, name, d, where) + ',')
        out.append('};')
        out.append(f'const Record {record_var(name)} = {{"{name}", sizeof({name}), kFields_{ident(name)}, '
                   f'std::size(kFields_{ident(name)})}};')
        out.append('')

    seen = {}
    for fname, doc, decls, where in h.functions:
        if fname in seen:
            raise GenError(f"{where}: {fname} is already declared at {seen[fname]}")
        seen[fname] = where
    entries, tables, used = [], [], {}
    for fname, doc, decls, where in h.functions:
        params = classify(types, fname, decls, where)
        ref = check_reference(h, types, fname, doc, params, where)
        for param, prefix in ref.vocabularies.items():
            if '.' not in param:  # a record's field keeps its number in axctl
                used[prefix] = vocabulary_of(h, prefix, where)
        if manifest is not None:
            manifest['functions'].append({'function': fname, 'where': where, 'keys': ref.keys,
                                          'posts': ref.posts, 'reads': ref.reads,
                                          'vocabularies': ref.vocabularies})
        if reference is not None:
            reference.append(reference_entry(h, fname, doc, decls, params, ref, where))
        pname = f'kParams_{fname}'
        if params:
            tables.append(f'const Param {pname}[] = {{')
            tables.extend('    ' + param_entry(p) + ',' for p in params)
            tables.append('};')
        args = ', '.join(thunk_argument(p, k) for k, p in enumerate(params))
        flags = ' | '.join(f for f, on in (('kStoreResult', fname in STORE_RESULT),
                                            ('kReleasesContext', fname in RELEASES_CONTEXT),
                                            ('kPosts', bool(ref.posts))) if on) or '0'
        thunk = f'[](Args &{"a" if params else ""}) {{ return {fname}({args}); }}'
        plist = f'{pname}, std::size({pname})' if params else 'nullptr, 0'
        summary = cstr(first_sentence(doc))
        entries.append(f'    {{{cstr(fname)}, {cstr(doc)}, {summary}, {cstr(h.groups[fname])}, {len(entries)}, '
                       f'{plist}, {flags},\n     {thunk}}},')
    for prefix, names in sorted(used.items()):
        words = ', '.join(f'{{{cstr(n[len(prefix):].lower())}, {n}}}' for n in names)
        out.append(f'const VocabularyWord kWords_{prefix}[] = {{{words}}};')
        out.append(f'const Vocabulary {vocabulary_var(prefix)} = {{"{prefix}", kWords_{prefix}, '
                   f'std::size(kWords_{prefix})}};')
    out.append('')
    out.extend(tables)
    out.append('')
    order = sorted(range(len(entries)), key=lambda k: h.functions[k][0])
    out.append('const Function kFunctions[] = {')
    out.extend(entries[k] for k in order)
    out.append('};')
    out.append('')
    out.append('const StatusName kStatusNames[] = {')
    out.extend(f'    {{{s}, "{s}"}},' for s in h.statuses)
    out.append('};')
    out.append('')
    out.append('std::span<const Function> functions() { return kFunctions; }')
    out.append('std::span<const StatusName> status_names() { return kStatusNames; }')
    out.append('')
    out.append('}  // namespace axctl')
    return '\n'.join(out) + '\n'


# ---- the reference pages and the shell completion

def first_sentence(doc):
    """The comment up to the first full stop outside quotes and parentheses, its lines joined."""
    text = ' '.join(doc.split())
    depth, quote = 0, None
    for k, c in enumerate(text):
        if quote:
            quote = None if c == quote else quote
        elif c in '"':
            quote = c
        elif c == '(':
            depth += 1
        elif c == ')':
            depth = max(depth - 1, 0)
        elif c == '.' and depth == 0 and (k + 1 == len(text) or text[k + 1] == ' ') \
                and not re.search(r'\b(e\.g|i\.e|etc)$', text[:k]):
            return text[:k + 1]
    return text


# "8 when the event cannot be read", "10 (AX_ERR_RANGE) for another index": a status a comment gives.
STATUS_RE = re.compile(r"(?<![\w.'\"<-])(-1|\d+)\s+(?:\((AX_ERR_[A-Z0-9_]+)\)\s+)?"
                       r"((?:when|for|if|unless|while|after|as|on)\b[^.;]*)")


def statuses_of(h, doc):
    """(number, name or None, condition) of each status the comment names."""
    names = {v: n for n, v in h.status_values.items()}
    found = []
    for m in STATUS_RE.finditer(' '.join(doc.split())):
        code = int(m.group(1))
        if code != -1 and code not in names:
            continue
        found.append((code, m.group(2) or names.get(code), m.group(3).strip()))
    return found


def reference_entry(h, fname, doc, decls, params, ref, where):
    """What the reference pages and the completion show of one function."""
    vocabularies = {}
    for param, prefix in ref.vocabularies.items():
        vocabularies[param] = [n[len(prefix):].lower() for n in vocabulary_of(h, prefix, where)]
    # The words that complete each argument word: the named values of an enumeration parameter, up to the
    # first parameter that takes a varying number of words.
    positions = []
    for p in params:
        if p.kind in ('TextIn', 'ScalarIn', 'OptionalIn'):
            positions.append(vocabularies.get(p.decl.name, []) if p.vocabulary else [])
        elif p.kind in ('RecordIn', 'RecordOut', 'ArrayIn', 'TextArrayIn'):
            break
    prototype = f"int {fname}({', '.join(d.type_text() for d in decls) or 'void'})"
    return {'name': fname, 'group': h.groups[fname], 'prototype': prototype, 'doc': doc,
            'keys': ref.keys, 'posts': ref.posts, 'reads': ref.reads, 'vocabularies': vocabularies,
            'statuses': statuses_of(h, doc), 'positions': positions}


def grouped(reference):
    groups = {}
    for entry in reference:
        groups.setdefault(entry['group'], []).append(entry)
    return groups.items()


def status_text(code, name, condition):
    return f"{code}{f' ({name})' if name else ''} {condition}"


def markdown_page(reference, version):
    out = [f'# axmor {version} function reference', '',
           'Generated from the public headers (`#include <axmor.h>`); every function returns a status code,',
           '`AX_OK` (0) on success. Statuses named below are those beyond the usual ones.', '']
    for group, entries in grouped(reference):
        out += [f'## {group}', '']
        for e in entries:
            out += [f"### {e['name']}", '', '```c', e['prototype'] + ';', '```', '', ' '.join(e['doc'].split()), '']
            facts = [f"- {label}: " + ', '.join(f'`{n}`' for n in names)
                     for label, names in (('Keys', e['keys']), ('Posts', e['posts']), ('Reads events', e['reads']))
                     if names]
            facts += [f"- `{param}` takes: " + ', '.join(f'`{w}`' for w in words)
                      for param, words in e['vocabularies'].items()]
            facts += [f"- Status {status_text(*status)}" for status in e['statuses']]
            out += facts + ([''] if facts else [])
    return '\n'.join(out).rstrip('\n') + '\n'


def roff(text):
    """Text as a man page line: backslashes escaped, a line that would start with a request made plain."""
    text = text.replace('\\', '\\e').replace('-', '\\-')
    return '\\&' + text if text[:1] in ('.', "'") else text


def man_page(reference, version):
    out = [f'.TH AXMOR 3 "" "axmor {version}" "axmor function reference"', '.SH NAME',
           'axmor \\- management library of a home router: every Ax_ function', '.SH SYNOPSIS', '.nf',
           '.B #include <axmor.h>', '.fi', '.SH DESCRIPTION',
           'Every function returns a status code, AX_OK (0) on success; the statuses listed are those beyond',
           'the usual ones. Generated from the public headers.']
    for group, entries in grouped(reference):
        out += ['.SH ' + roff(group.upper())]
        for e in entries:
            out += ['.SS ' + roff(e['name']), '.nf', '.B ' + roff(e['prototype'] + ';'), '.fi', '.PP',
                    roff(' '.join(e['doc'].split()))]
            facts = [('Keys', e['keys']), ('Posts', e['posts']), ('Reads events', e['reads'])]
            facts += [(f"{param} takes", words) for param, words in e['vocabularies'].items()]
            facts += [('Status', [status_text(*st)]) for st in e['statuses']]
            for label, names in facts:
                if names:
                    out += ['.TP', roff(label), roff(', '.join(names))]
    out += ['.SH SEE ALSO', 'axctl(1)']
    return '\n'.join(out) + '\n'


COMMANDS = ['list', 'help', 'call', 'events', 'watch', 'dump', 'get', 'set', 'unset', 'post', 'event', 'export', 'import', 'batch']
OPTIONS = ['--store', '--json', '--quiet', '--size', '--count', '--locked', '--keep-going', '--version', '--help']


def completion_script(reference):
    names = sorted(e['name'][3:] for e in reference)
    cases = []
    for e in sorted(reference, key=lambda e: e['name']):
        for k, words in enumerate(e['positions'], 1):
            if words:
                cases.append(f"    {e['name'][3:]}:{k}) echo '{' '.join(words)}' ;;")
    return f'''# bash completion of axctl: its commands, options, the functions of the library and the named values
# of their arguments. Generated from the public headers by tools/gen_axctl_table.py.

_axctl_functions='{' '.join(names)}'
_axctl_commands='{' '.join(COMMANDS)}'
_axctl_options='{' '.join(OPTIONS)}'

# The words of argument N of a function, asked as "Function:N".
_axctl_argument_words() {{
  case $1 in
{chr(10).join(cases)}
  esac
}}

_axctl_complete_function() {{
  local cur=$1
  if [[ $cur == Ax_* ]]; then
    COMPREPLY=($(compgen -P Ax_ -W "$_axctl_functions" -- "${{cur#Ax_}}"))
  else
    COMPREPLY=($(compgen -W "$2 $_axctl_functions" -- "$cur"))
  fi
}}

_axctl() {{
  local cur=${{COMP_WORDS[COMP_CWORD]}} prev=${{COMP_WORDS[COMP_CWORD-1]}} i=1
  COMPREPLY=()
  case $prev in
    --store) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    --size|--count) return ;;
  esac
  while ((i < COMP_CWORD)); do
    case ${{COMP_WORDS[i]}} in
      --store|--size|--count) ((i += 2)) ;;
      -*) ((i += 1)) ;;
      *) break ;;
    esac
  done
  if ((i >= COMP_CWORD)); then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W "$_axctl_options" -- "$cur"))
    else
      _axctl_complete_function "$cur" "$_axctl_commands"
    fi
    return
  fi
  local command=${{COMP_WORDS[i]}}
  case $command in
    help)
      ((COMP_CWORD == i + 1)) && _axctl_complete_function "$cur" "$_axctl_commands"
      return ;;
    call)
      if ((COMP_CWORD == i + 1)); then _axctl_complete_function "$cur" ""; return; fi
      ((i += 1)); command=${{COMP_WORDS[i]}} ;;
    import)
      COMPREPLY=($(compgen -f -- "$cur")); return ;;
    list|events|watch|dump|get|set|unset|export|batch)
      return ;;
  esac
  local words
  words=$(_axctl_argument_words "${{command#Ax_}}:$((COMP_CWORD - i))")
  [[ -n $words ]] && COMPREPLY=($(compgen -W "$words" -- "$cur"))
}}
complete -F _axctl axctl
'''


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument('--output', required=True)
    ap.add_argument('--include', default='axmor.h', help='the header the table includes')
    ap.add_argument('--manifest', help='also write what each reference comment names, as JSON')
    ap.add_argument('--completion', help='also write the bash completion of axctl')
    ap.add_argument('--markdown', help='also write the function reference as Markdown')
    ap.add_argument('--man', help='also write the function reference as the man page axmor.3')
    ap.add_argument('--version', default='', help='the library version the reference pages name')
    ap.add_argument('headers', nargs='+', help='headers, or folders read recursively')
    args = ap.parse_args()
    manifest = {'functions': []} if args.manifest else None
    reference = []
    try:
        text = generate(parse_headers(args.headers), args.include, manifest, reference)
    except (GenError, OSError) as e:
        print(f"gen_axctl_table: {e}", file=sys.stderr)
        return 1
    pages = [(args.output, text), (args.completion, completion_script(reference)),
             (args.markdown, markdown_page(reference, args.version)), (args.man, man_page(reference, args.version))]
    for path, content in pages:
        if path:
            with open(path, 'w', encoding='utf-8') as f:
                f.write(content)
    if manifest is not None:
        with open(args.manifest, 'w', encoding='utf-8') as f:
            json.dump(manifest, f, indent=1)
            f.write('\n')
    return 0


if __name__ == '__main__':
    sys.exit(main())

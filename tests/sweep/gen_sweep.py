#!/usr/bin/env python3
"""Writes the sweep's table from the public headers and the sources: every exported function with the kind of
each parameter and a call thunk, the character fields of the records, and the name of every tool the library
runs. Any parameter shape, record or tool it cannot place fails the generation with its name, so that no
function or tool is ever left out of the sweep unnoticed.

usage: gen_sweep.py OUT.cpp INCLUDE_DIR SRC_DIR"""

import glob
import os
import re
import sys

DECL_RE = re.compile(r'(/\*(?:(?!\*/).)*\*/)\s*AX_API\s+int\s+(Ax_\w+)\s*\(([^)]*)\)\s*AX_NOEXCEPT\s*;', re.S)
ANY_DECL_RE = re.compile(r'\bAX_API\b[^;]*?\b(Ax_\w+)\s*\(')
STRUCT_RE = re.compile(r'typedef\s+struct\s+(\w+)\s*\{(.*?)\}\s*(\w+)\s*;', re.S)
CHAR_FIELD_RE = re.compile(r'^\s*char\s+(\w+)\s*\[\s*\w+\s*\]\s*;', re.M)
COUNT_NAME_RE = re.compile(r'^(count|n|num\w*)$')
NO_CONTEXT_RE = re.compile(r'[Nn]o context|context is not used')
SCALARS_IN = {'int': 'Int', 'int32_t': 'Int', 'uint32_t': 'UInt', 'uint8_t': 'UInt', 'bool': 'Bool',
              'double': 'Double'}
SCALARS_OUT = {'int', 'int32_t', 'uint32_t', 'bool', 'double', 'int64_t'}
# Entry points that end the context they are given: each call gets a context of its own.
RELEASES_CONTEXT = {'Ax_Free'}
TOOL_CALL_RE = re.compile(r'\b(?:run_tool|run_tool_line|run_tool_silent|tool_succeeds|spawn_detached|tool_available)'
                          r'\s*\(\s*\{?\s*([A-Za-z_]\w*|"[^"]*")')
SHELL_CALL_RE = re.compile(r'\b(?:run_command|run_command_int|run_shell)\s*\(\s*("[^"]*"|[A-Za-z_]\w*)')
CONSTANT_RE = r'constexpr\s+(?:const\s+)?char\s*(?:const\s*)?\*?\s*(?:const\s+)?{}\s*(?:\[\s*\])?\s*=\s*"([^"]*)"'


class GenError(Exception):
    pass


def strip_comments(text):
    return re.sub(r'/\*.*?\*/', ' ', text, flags=re.S)


def split_param(text, where):
    text = ' '.join(text.split())
    fixed = re.match(r'^char\s+(\w+)\s*\[\s*(\w+)\s*\]$', text)
    if fixed:  # a text out of a fixed size: char name[N]
        return f'char[{fixed.group(2)}]', fixed.group(1)
    m = re.match(r'^(.*?)\s*\b(\w+)$', text)
    if not m or not m.group(1):
        raise GenError(f"{where}: cannot read parameter '{text}'")
    ctype = m.group(1).replace(' *', '*').replace('* ', '*').strip()
    return ctype, m.group(2)


def is_array_kind(ctype, records):
    base = ctype.replace('const ', '').rstrip('*')
    if ctype.endswith('**') and base in records:
        return True
    if ctype == 'const char*const*':
        return True
    return ctype.count('*') == 1 and (base in records or base in SCALARS_OUT)


def classify(name, params, records, where):
    """Kinds and thunk expressions of a function's parameters."""
    kinds = [None] * len(params)
    counted = set()
    for i, (ctype, pname) in enumerate(params):
        if not is_array_kind(ctype, records):
            continue
        for j in (i + 1, i - 1):
            if 0 <= j < len(params) and COUNT_NAME_RE.match(params[j][1]) and j not in counted:
                counted.add(j)
                kinds[j] = ('CountOut' if params[j][0].endswith('*') else 'Count', j, i)
                kinds[i] = ('Array', i, j)
                break
    out = []
    for i, (ctype, pname) in enumerate(params):
        base = ctype.replace('const ', '').rstrip('*')
        stars = ctype.count('*')
        const = ctype.startswith('const ')
        kind = kinds[i]
        if ctype == 'PXCTX*':
            out.append(('OwnCtx' if name in RELEASES_CONTEXT else 'Ctx', 'c.ctx({})'))
        elif ctype == 'PXCTX**':
            out.append(('CtxOut', 'c.ctx_out({})'))
        elif kind and kind[0] in ('Count', 'CountOut'):
            t = ctype.rstrip('*')
            out.append((kind[0], f'c.count<{t}>({{}}, {kind[2]})' if kind[0] == 'Count'
                        else f'c.count_out<{t}>({{}}, {kind[2]})'))
        elif kind and kind[0] == 'Array':
            if ctype == 'const char*const*':
                out.append(('TextArray', 'c.text_array({})'))
            elif stars == 2:
                out.append(('ArrayOut', f'c.array_out<{base}>({{}})'))
            elif base in records:
                out.append(('RecordsIn' if const else 'RecordsOut',
                            f'c.records<{"const " if const else ""}{base}>({{}})'))
            else:
                out.append(('ScalarsIn' if const else 'ScalarsOut',
                            f'c.scalars<{"const " if const else ""}{base}>({{}})'))
        elif ctype.startswith('char['):
            out.append(('TextOut', f'c.fixed_text_out({{}}, sizeof({ctype}))'))
        elif ctype == 'char*':
            if i + 1 >= len(params) or params[i + 1][0] != 'size_t':
                raise GenError(f"{where}: {name}: out text '{pname}' without its size")
            out.append(('TextOut', 'c.text_out({})'))
        elif ctype == 'size_t':
            if i == 0 or params[i - 1][0] != 'char*':
                raise GenError(f"{where}: {name}: size '{pname}' without its buffer")
            out.append(('Size', 'c.size({})'))
        elif ctype == 'const char*':
            out.append(('TextIn', 'c.text_in({})'))
        elif stars == 0 and base in SCALARS_IN:
            kind = SCALARS_IN[base]
            out.append((kind, f'c.{kind.lower()}_in<{base}>({{}})'))
        elif stars == 1 and not const and base in SCALARS_OUT:
            out.append(('ScalarOut', f'c.scalar_out<{base}>({{}})'))
        elif stars == 1 and const and base in SCALARS_OUT:
            out.append(('ScalarInPtr', f'c.scalar_in_ptr<{base}>({{}})'))
        elif stars == 2 and base in SCALARS_OUT:
            out.append(('IndirectOut', f'c.indirect_out<{base}>({{}})'))
        elif stars == 1 and base in records:
            out.append(('RecordIn' if const else 'RecordOut', f'c.record<{"const " if const else ""}{base}>({{}})'))
        else:
            raise GenError(f"{where}: {name}: parameter '{ctype} {pname}' has a shape the sweep does not know")
    return out


def read_headers(include_dir):
    headers = sorted(glob.glob(os.path.join(include_dir, 'axmor', '**', '*.h'), recursive=True))
    functions, records = [], {}
    for path in headers:
        text = open(path, encoding='utf-8').read()
        for m in STRUCT_RE.finditer(text):
            if m.group(1) != m.group(3):
                raise GenError(f"{path}: record {m.group(1)} is typedef'd as {m.group(3)}")
            records[m.group(1)] = CHAR_FIELD_RE.findall(strip_comments(m.group(2)))
    for path in headers:
        text = open(path, encoding='utf-8').read()
        found = set()
        for m in DECL_RE.finditer(text):
            doc, name, raw = m.group(1), m.group(2), m.group(3)
            line = text.count('\n', 0, m.start(2)) + 1
            where = f"{os.path.relpath(path, include_dir)}:{line}"
            raw = strip_comments(raw).strip()
            params = [] if raw in ('', 'void') else [split_param(p, where) for p in raw.split(',')]
            kinds = classify(name, params, records, where)
            functions.append((name, where, params, kinds, bool(NO_CONTEXT_RE.search(doc))))
            found.add(name)
        for m in ANY_DECL_RE.finditer(strip_comments(text)):
            if m.group(1) not in found:
                raise GenError(f"{path}: {m.group(1)}: declaration without its comment or of an unknown form")
    if not functions:
        raise GenError(f"no exported function under {include_dir}")
    return functions, records


def read_tools(src_dir):
    """Every tool name the families and the core run (argv[0] of each call, or the shell line's first word)."""
    tools = set()
    for path in sorted(glob.glob(os.path.join(src_dir, '**', '*.cpp'), recursive=True)):
        if path.endswith(os.path.join('core', 'command.cpp')):
            continue  # the runner itself
        text = strip_comments(re.sub(r'//[^\n]*', '', open(path, encoding='utf-8').read()))
        # A family helper that takes a tool's argument vector and hands it on: its callers name the tools.
        forwarders = re.findall(r'\b(\w+)\s*\(\s*(?:ax::)?ToolArgs\s+(\w+)', text)
        handed_on = {param for _, param in forwarders}
        regexes = [TOOL_CALL_RE, SHELL_CALL_RE] + [
            re.compile(r'\b' + re.escape(func) + r'\s*\(\s*\{\s*([A-Za-z_]\w*|"[^"]*")') for func, _ in forwarders]
        for regex in regexes:
            for m in regex.finditer(text):
                word = m.group(1)
                if word in handed_on:
                    continue
                if regex is SHELL_CALL_RE and re.search(r'\bBuffer\s+' + re.escape(word) + r'\s*;', text):
                    continue  # a line built from the report tools, which refresh_reports' callers name
                if word.startswith('"'):
                    value = word[1:-1]
                else:
                    c = re.search(CONSTANT_RE.format(re.escape(word)), text)
                    if not c:
                        raise GenError(f"{path}: the tool named by '{word}' is no constant of the file")
                    value = c.group(1)
                if regex is SHELL_CALL_RE:
                    value = value.split()[0] if value.split() else ''
                if not value:
                    raise GenError(f"{path}: empty tool name near '{m.group(0)}'")
                tools.add(value)
        # The report refresh runs "<tool> > <file>; ..." for the reports its callers name.
        for m in re.finditer(r'refresh_reports\s*\(\s*\{((?:\s*\{\s*"[^"]*"\s*,\s*"[^"]*"\s*\}\s*,?)+)\s*\}', text):
            tools.update(re.findall(r'\{\s*"([^"]*)"\s*,', m.group(1)))
            tools.add('date')  # the refresh stamps its time with "date +%s"
    return sorted(tools)


def cstr(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


def generate(functions, records, tools):
    out = ['// Generated by tests/sweep/gen_sweep.py from the public headers and the sources: do not edit.',
           '#include <cstddef>', '', '#include "axmor.h"', '#include "sweep/sweep.hpp"', '',
           'namespace axsweep {', '']
    for rname, fields in sorted(records.items()):
        body = ', '.join(f'{{offsetof({rname}, {f}), sizeof({rname}::{f})}}' for f in fields)
        out.append(f'template <> const std::vector<TextField> &text_fields<{rname}>() {{')
        out.append(f'    static const std::vector<TextField> fields{{{body}}};')
        out.append('    return fields;')
        out.append('}')
    out.append('')
    out.append('const std::vector<Function> &functions() {')
    out.append('    static const std::vector<Function> all{')
    for name, where, params, kinds, no_context in functions:
        plist = ', '.join(f'{{Kind::{k}, {cstr(p[1])}}}' for (k, _), p in zip(kinds, params))
        args = ', '.join(expr.format(i) for i, (_, expr) in enumerate(kinds))
        out.append(f'        {{{cstr(name)}, {cstr(where)}, {"true" if no_context else "false"}, {{{plist}}},')
        out.append(f'         [](Call &{"c" if args else ""}) {{ return {name}({args}); }}}},')
    out.append('    };')
    out.append('    return all;')
    out.append('}')
    out.append('')
    out.append('const std::vector<std::string> &tools() {')
    out.append('    static const std::vector<std::string> all{' + ', '.join(cstr(t) for t in tools) + '};')
    out.append('    return all;')
    out.append('}')
    out.append('')
    out.append('}  // namespace axsweep')
    return '\n'.join(out) + '\n'


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    out_path, include_dir, src_dir = sys.argv[1:]
    try:
        functions, records = read_headers(include_dir)
        tools = read_tools(src_dir)
    except GenError as e:
        sys.exit(f"gen_sweep: {e}")
    text = generate(functions, records, tools)
    tmp = out_path + '.tmp'
    with open(tmp, 'w', encoding='utf-8') as f:
        f.write(text)
    os.replace(tmp, out_path)


if __name__ == '__main__':
    main()

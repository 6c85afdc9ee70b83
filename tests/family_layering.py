#!/usr/bin/env python3
"""Fails when a family source reaches the platform itself instead of through the core: the store's or the
logger's calls, starting processes, raw descriptors, sockets. Usage: family_layering.py SRC_DIR"""
import pathlib
import re
import sys

FAMILIES = ('system', 'wireless', 'wan', 'lan')

# What only the core may call: the platform's libraries by prefix, the C library's process, descriptor and
# socket calls by name.
PLATFORM_PREFIXES = re.compile(r'\b(PXCTX_\w*|pxlog\w*|devicedb_\w*)\b')
PLATFORM_HEADERS = re.compile(r'#\s*include\s*[<"](pxctx\.h|pxctx_test\.h|pxlog\.h|pxlog_test\.h|devicedb\.h|'
                              r'fcntl\.h|unistd\.h|spawn\.h|sys/socket\.h|sys/ioctl\.h|sys/wait\.h)[>"]')
CALLS = {'fork', 'vfork', 'popen', 'pclose', 'system', 'execl', 'execle', 'execlp', 'execv', 'execve',
         'execvp', 'posix_spawn', 'posix_spawnp', 'open', 'openat', 'creat', 'read', 'write', 'pread', 'pwrite',
         'close', 'dup', 'dup2', 'dup3', 'pipe', 'pipe2', 'fcntl', 'ioctl', 'lseek', 'socket', 'socketpair',
         'connect', 'bind', 'fopen'}
CALL = re.compile(r'((?:\w+)?::)?\s*\b(' + '|'.join(sorted(CALLS)) + r')\s*\(')


def code_only(text):
    """The text with comments and string and character literals blanked, line breaks kept."""
    out, i, n = [], 0, len(text)
    while i < n:
        two = text[i:i + 2]
        if two == '//':
            while i < n and text[i] != '\n':
                i += 1
        elif two == '/*':
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
            out.append('\n' * text.count('\n', i, end))
            i = end
        elif text[i] == 'R' and text[i + 1:i + 2] == '"':
            delim = text[i + 2:text.index('(', i)]
            end = text.index(')' + delim + '"', i) + len(delim) + 2
            out.append('""' + '\n' * text.count('\n', i, end))
            i = end
        elif text[i] in '"\'':
            quote, j = text[i], i + 1
            while j < n and text[j] != quote:
                j += 2 if text[j] == '\\' else 1
            out.append(quote * 2)
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return ''.join(out)


def violations(path):
    raw = path.read_text()
    for m in PLATFORM_HEADERS.finditer(raw):
        yield raw.count('\n', 0, m.start()) + 1, f'includes <{m.group(1)}>'
    code = code_only(raw)
    for m in PLATFORM_PREFIXES.finditer(code):
        yield code.count('\n', 0, m.start()) + 1, f'calls {m.group(1)}'
    for m in CALL.finditer(code):
        qualifier, name = m.group(1), m.group(2)
        before = code[:m.start()].rstrip()
        member = not qualifier and (before.endswith('.') or before.endswith('->'))
        # ax::read_file(...) and other helpers of the project's own namespaces are fine; ::open and
        # std::system are the C library's.
        if member or (qualifier and qualifier not in ('::', 'std::')):
            continue
        yield code.count('\n', 0, m.start()) + 1, f'calls {(qualifier or "")}{name}()'


def main():
    src = pathlib.Path(sys.argv[1])
    found = 0
    checked = 0
    for family in FAMILIES:
        for path in sorted((src / family).glob('*.[ch]pp')):
            checked += 1
            for line, what in violations(path):
                print(f'{path}:{line}: a family {what}: only src/core reaches the platform')
                found += 1
    if checked == 0:
        print(f'no family sources under {src}')
        return 1
    print(f'{checked} family sources checked, {found} reach the platform')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())

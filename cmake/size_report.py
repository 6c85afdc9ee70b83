#!/usr/bin/env python3
"""Prints the stripped size of a built library, its exported Ax_ functions and the bytes per function, and
each subsystem's share; fails when a budget of bytes per exported function is given and passed.

A subsystem's share is the sum of the sections its object files (src/<subsystem>/*.o) put into the library
after the link dropped the unused ones, as the linker's map lists them; what no object of the library
brings (the C++ runtime when linked in, program headers, dynamic symbol tables, page alignment) is shown
as such.

Usage: size_report.py BUILD_DIR [--budget BYTES_PER_FUNCTION]"""
import argparse
import pathlib
import re
import subprocess
import sys
import tempfile

# Sections that take room in the file; .bss and the like take none, debug and notes go with strip.
ALLOCATED = re.compile(r'^\.(text|rodata|data|init_array|fini_array|eh_frame|gcc_except_table|ARM\.ex|tbss|tdata)')
MAP_ENTRY = re.compile(r'^ (\.\S+)?\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S+)$')
SUBSYSTEM = re.compile(r'/src/(\w+)/[^/]+\.o$')


def cache(build, name):
    for line in (build / 'CMakeCache.txt').read_text().splitlines():
        if line.startswith(name + ':'):
            return line.split('=', 1)[1]
    return ''


def shares(linkmap):
    """Bytes per subsystem (and for the C++ runtime) kept in the library, from the linker's map."""
    totals = {}
    section = None
    in_map = False
    for line in linkmap.read_text(errors='replace').splitlines():
        if line.startswith('Linker script and memory map'):
            in_map = True
            continue
        if not in_map:
            continue
        if re.match(r'^ \.\S+$', line):  # a long section name, its address and size on the next line
            section = line.strip()
            continue
        m = MAP_ENTRY.match(line)
        if not m:
            section = None
            continue
        name = m.group(1) or section
        section = None
        size = int(m.group(2), 16)
        if not name or not size or not ALLOCATED.match(name):
            continue
        source = m.group(3)
        sub = SUBSYSTEM.search(source)
        if sub:
            owner = sub.group(1)
        elif 'libstdc++' in source or 'libsupc++' in source or 'libgcc' in source:
            owner = 'C++ runtime (linked in)'
        else:
            continue  # start files and linker stubs: counted with the rest
        totals[owner] = totals.get(owner, 0) + size
    return totals


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('build')
    parser.add_argument('--budget', type=int, default=0)
    args = parser.parse_args()
    build = pathlib.Path(args.build)
    library = (build / 'libaxmor.so').resolve()
    linkmap = library.with_name(library.name + '.linkmap')
    strip = cache(build, 'CMAKE_STRIP') or 'strip'
    nm = cache(build, 'CMAKE_NM') or 'nm'
    with tempfile.TemporaryDirectory() as tmp:
        stripped = pathlib.Path(tmp) / library.name
        subprocess.run([strip, '-o', str(stripped), str(library)], check=True)
        size = stripped.stat().st_size
        symbols = subprocess.run([nm, '-D', '--defined-only', str(stripped)], check=True,
                                 capture_output=True, text=True).stdout
    exported = sum(1 for line in symbols.splitlines() if re.search(r' T Ax_\w+$', line))
    per_function = size / exported if exported else float('inf')
    target = pathlib.Path(strip).name.removesuffix('strip').rstrip('-') or 'host'
    runtime = 'C++ runtime linked in' if cache(build, 'AXMOR_STATIC_LIBSTDCXX') == 'ON' else 'libstdc++.so'
    print(f'{library.name} ({target}, {cache(build, "CMAKE_BUILD_TYPE")}, {runtime}): '
          f'{size:,} bytes stripped, {exported} exported functions, '
          f'{per_function:.0f} bytes per function')
    totals = shares(linkmap)
    for owner in sorted(totals, key=lambda o: -totals[o]):
        print(f'  {owner:<24} {totals[owner]:>8,}')
    print(f'  {"dynamic tables, headers":<24} {size - sum(totals.values()):>8,}')
    if args.budget and per_function > args.budget:
        print(f'over the budget of {args.budget} bytes per exported function')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())

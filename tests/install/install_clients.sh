#!/bin/sh
# Installs the build into a temporary prefix and builds the README's snippet and every program in examples/
# against it, once through pkg-config and once through find_package; each program then runs on a fresh store.
# Without the stand-ins (a cross build's install) it checks that nothing of theirs was installed.
# Usage: install_clients.sh BUILD_DIR SOURCE_DIR C_COMPILER LIBDIR with-platform|without-platform
# CLIENT_FLAGS: flags a client of this build needs as well (the sanitizers of a sanitizer build).
set -eu
build=$1 source=$2 cc=$3 libdir=$4 mode=$5
flags=${CLIENT_FLAGS:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in "$libdir/libaxmor.so" "$libdir/pkgconfig/axmor.pc" "$libdir/cmake/axmor/axmorConfig.cmake" \
            include/axmor.h include/axmor/core.h; do
    [ -e "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
stand_ins=$(cd "$prefix" && find . -name 'libpx*' -o -name 'px*.h' -o -name 'libdevicedb*' -o -name 'devicedb*.h')
if [ "$mode" = without-platform ]; then
    [ -z "$stand_ins" ] || { echo "stand-ins installed without being asked for:"; echo "$stand_ins"; exit 1; }
    echo "installed without the stand-ins"
    exit 0
fi
[ -n "$stand_ins" ] || { echo "the stand-ins were not installed"; exit 1; }

# The snippet: the C block of the README's section on building against the installed library.
mkdir "$work/src"
sed -n '/^## Building against the installed library/,/^## /p' "$source/README.md" |
    sed -n '/^```c$/,/^```$/p' | sed '1d;$d' > "$work/src/readme_snippet.c"
[ -s "$work/src/readme_snippet.c" ] || { echo "no C snippet in the README"; exit 1; }
cp "$source"/examples/*.c "$work/src/"

runs() {
    for program in "$@"; do
        store=$work/store.$(basename "$program")
        PXCTX_DIR=$store LD_LIBRARY_PATH=$prefix/$libdir "$program" > "$work/out" ||
            { echo "$program failed"; cat "$work/out"; exit 1; }
        case $program in
        */hello) grep -q '^Axmor API, Version ' "$work/out" || { echo "hello printed:"; cat "$work/out"; exit 1; } ;;
        esac
    done
}

# As the README says: cc client.c $(PKG_CONFIG_PATH=... pkg-config --cflags --libs axmor)
mkdir "$work/pc"
for client in "$work"/src/*.c; do
    name=$(basename "$client" .c)
    # shellcheck disable=SC2046
    # shellcheck disable=SC2086
    "$cc" -std=c99 -pedantic -Wall -Wextra -Werror $flags "$client" -o "$work/pc/$name" \
        $(PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig pkg-config --cflags --libs axmor)
done
runs "$work"/pc/*

cmake -S "$source/tests/install" -B "$work/cm" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$cc" \
      -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$work/cmake" \
      -DCMAKE_C_FLAGS="-std=c99 -pedantic -Wall -Wextra -Werror $flags" \
      -DCLIENT_SOURCES="$(ls "$work"/src/*.c | paste -sd ";")" >/dev/null
cmake --build "$work/cm" >/dev/null
runs "$work"/cmake/*
echo "built and ran $(ls "$work/src" | wc -l) clients through pkg-config and find_package"

#!/bin/sh
# Builds the project in this folder against the library and checks what it prints.
#   check.sh installed <library build tree> <scratch folder>
#       installs the build tree into <scratch>/prefix, builds the project from the
#       installed CMake package and, with the installed pkg-config file, by one g++ line
#   check.sh subdirectory <library source tree> <scratch folder>
#       builds the project with the source tree as its subdirectory, where neither
#       GoogleTest nor Google Benchmark may be looked for and no test may be built
set -eu
mode=$1 tree=$2 scratch=$3
here=$(cd "$(dirname "$0")" && pwd)
jobs=${WG_DOWNSTREAM_JOBS:-4}
# Everything starts afresh but the subdirectory build's objects: its configuration is
# made anew (no cached option survives), and the build then recompiles what changed.
if [ -d "$scratch/cmake" ] && [ "$mode" = subdirectory ]; then
    find "$scratch" -mindepth 1 -maxdepth 1 ! -name cmake -exec rm -rf {} +
    rm -f "$scratch/cmake/CMakeCache.txt"
    find "$scratch/cmake" -name 'slabcheck' -type f -exec rm -f {} +
else
    rm -rf "$scratch"
fi
mkdir -p "$scratch"

fail() { echo "FAIL: $*"; exit 1; }

# The program's output against the dispersion relation's own roots.
expect() {
    printf 'TE0 neff 1.91822118\nTE1 neff 1.67293431\n' > "$scratch/expected"
    "$1" > "$scratch/out" || fail "$1 ended with status $?"
    cmp "$scratch/expected" "$scratch/out" || { cat "$scratch/out"; fail "$1 printed the wrong modes"; }
    echo "$1: ok"
}

case $mode in
installed)
    prefix=$scratch/prefix
    cmake --install "$tree" --prefix "$prefix" > "$scratch/install.log"
    for f in bin/pexil bin/veimsdemo include/slab/slamode.h \
             include/numerics/matrix.h; do
        [ -f "$prefix/$f" ] || fail "$f not installed"
    done
    cmake -S "$here" -B "$scratch/cmake" -DCMAKE_PREFIX_PATH="$prefix" > "$scratch/configure.log"
    cmake --build "$scratch/cmake" > "$scratch/build.log"
    expect "$scratch/cmake/slabcheck"
    pcdir=$(dirname "$(find "$prefix" -name waveguide.pc)")
    # shellcheck disable=SC2046
    ${CXX:-g++} -std=c++17 -o "$scratch/slabcheck-pc" "$here/slabcheck.cpp" \
        $(PKG_CONFIG_PATH=$pcdir pkg-config --cflags --libs waveguide)
    expect "$scratch/slabcheck-pc"
    ;;
subdirectory)
    cmake -S "$here" -B "$scratch/cmake" -DWAVEGUIDE_SOURCE_DIR="$tree" \
        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
        > "$scratch/configure.log"
    cmake --build "$scratch/cmake" -j "$jobs" > "$scratch/build.log"
    expect "$scratch/cmake/slabcheck"
    if find "$scratch/cmake" -name 'test_*' -type f -perm -u+x | grep -q .; then
        fail "the library's tests were built"
    fi
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac

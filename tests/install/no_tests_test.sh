#!/bin/sh
# Configures the tree with BUILD_TESTING=OFF while GoogleTest and Google
# Benchmark cannot be found: the program's build must not ask for them.
set -eu
src=$1
cmake=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! "$cmake" -S "$src" -B "$tmp/b" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$tmp/log" 2>&1; then
    cat "$tmp/log"
    echo "FAIL: a build without the tests does not configure without GoogleTest and Google Benchmark" >&2
    exit 1
fi
# Asked for with the tests on, the same configuration fails: the switch above
# is what kept them out.
if "$cmake" -S "$src" -B "$tmp/c" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$tmp/log" 2>&1; then
    echo "FAIL: GoogleTest made unfindable went unnoticed with the tests on" >&2
    exit 1
fi
echo "no tests: configured without GoogleTest and Google Benchmark"

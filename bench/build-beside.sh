#!/usr/bin/env bash
# Builds one of the benchmarks' helper programs (its single source file, e.g.
# sheet-keys/KivrelKerningSheetKeys.cpp or list-export/KivrelKerningListExport.cpp)
# against another build tree (its source's headers and its library), for the
# KIVREL_BENCH_*_BESIDE variables, where that build predates the program:
# both sides then run the same steps through their own code. The other tree
# is only read.
# Usage: build-beside.sh <other source tree> <its build folder> <helper source> <output program>
set -euo pipefail
source_tree=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
helper=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
out=$4
ninja=$build/build.ninja
# The compile and link lines of a program of that build that links the library.
includes=$(grep -A6 'sheet-open/KivrelKerningSheetOpen.cpp.o:' "$ninja" | sed -n 's/^  INCLUDES = //p' | head -1)
defines=$(grep -A6 'sheet-open/KivrelKerningSheetOpen.cpp.o:' "$ninja" | sed -n 's/^  DEFINES = //p' | head -1)
libraries=$(grep -A4 '^build bench/kivrel_kerning_sheet_open:' "$ninja" | sed -n 's/^  LINK_LIBRARIES = //p' | head -1)
libraries=$(echo "$libraries" | sed "s#\(^\| \)src/#\1$build/src/#g")
c++ $defines -DQT_TESTLIB_LIB $includes -isystem /usr/include/x86_64-linux-gnu/qt6/QtTest -O2 -g1 -fPIC -std=c++20 \
    -o "$out" "$helper" $libraries /usr/lib/x86_64-linux-gnu/libQt6Test.so.6
echo "built $out against $source_tree"

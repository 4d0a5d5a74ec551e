#!/usr/bin/env bash
# Shows an include a file of source/ forgot, which the precompiled Qt headers
# and the unity batches of the usual build hide.
#
#   bash tools/include-check.sh [headers|all] [jobs]
#
# headers (the default): every header of source/ compiled on its own, once
#   per header, included twice (FERRO_HEADER_CHECK, target header_check).
# all: that, and then every source of the program compiled on its own
#   (FERRO_PCH=OFF, FERRO_UNITY=OFF): a whole build, several times the
#   headers' time.
# Both build in build/include-check, without sanitizers or optimization.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-headers}
jobs=${2:-$(nproc)}
case "$what" in
  headers|all) ;;
  *) echo "usage: $0 [headers|all] [jobs]" >&2; exit 2 ;;
esac
cmake -S . -B build/include-check -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g0" \
  -DFERRO_PCH=OFF -DFERRO_UNITY=OFF -DFERRO_HEADER_CHECK=ON -DFERRO_BUILD_TESTS=OFF -DFERRO_BUILD_BENCH=OFF \
  -DFERRO_SHARED_LIBS=ON >/dev/null
cmake --build build/include-check --target header_check -j"$jobs"
if [ "$what" = all ]; then
  cmake --build build/include-check -j"$jobs"
fi

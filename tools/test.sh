#!/usr/bin/env bash
# Installs what is missing, builds Ferrolyzer and its tests with
# AddressSanitizer and UndefinedBehaviorSanitizer, compiles the benchmarks (to
# keep them building; they are not run here) and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)
# Line tables (-g1) are all the sanitizers' reports need; full debug
# information would make every test program's link several times slower.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFERRO_SANITIZE=ON -DFERRO_BUILD_TESTS=ON -DFERRO_BUILD_BENCH=ON \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
cmake --build build/test -j"$jobs"
ctest --test-dir build/test --output-on-failure -j"$jobs"

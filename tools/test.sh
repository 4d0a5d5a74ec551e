#!/usr/bin/env bash
# Installs what is missing, builds Ferrolyzer and its tests with
# AddressSanitizer and UndefinedBehaviorSanitizer (optimized), compiles the benchmarks (to
# keep them building; they are not run here) and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)
# The suite runs optimized (-O1) under the sanitizers, so that races and
# lifetime faults that show only at release speed fail here too. Line tables
# (-g1) are all the sanitizers' reports need; full debug information would
# make every link several times slower. The libraries are shared: the test
# programs then link in moments instead of each carrying the whole program.
# A warning in the project's sources fails the build (FERRO_WERROR).
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFERRO_SANITIZE=ON -DFERRO_BUILD_TESTS=ON -DFERRO_BUILD_BENCH=ON \
  -DFERRO_SHARED_LIBS=ON -DFERRO_WERROR=ON "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" >/dev/null
cmake --build build/test -j"$jobs"
# Every oracle test (python-can, canmatrix, scapy, srecord, ...) must run
# here: a missing oracle fails instead of skipping.
FERRO_REQUIRE_ORACLES=1 ctest --test-dir build/test --output-on-failure -j"$jobs"

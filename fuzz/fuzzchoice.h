// The reader a trace target fuzzes. The CAN trace targets share one
// compiled body (fuzz_cantrace.cpp), the LIN trace targets another
// (fuzz_lintrace.cpp); a target differs from the others only by this
// number, which fuzzchoice.cpp gives it (FUZZ_CHOICE, fuzz/CMakeLists.txt).
#pragma once

enum FuzzTraceReader {
    FuzzCanBlf,
    FuzzCanAsc,
    FuzzCanTrc,
    FuzzCanDisplayList,
    FuzzCanVehicleSpy,
    FuzzCanEucleia,
    FuzzCanRaw,
    FuzzCanZev,
    FuzzCanCsv, // and the five after it: the CSV layouts, in kCsvTitles' order
    FuzzLinAsc = 100,
    FuzzLinLtrc,
    FuzzLinBlf,
    FuzzLinList,
    FuzzLinRaw,
    FuzzLinOldList,
    FuzzLinListFile,
    FuzzLinVspy,
    FuzzLinCsv,
    FuzzLinMlx,
};

int fuzzTraceReader();

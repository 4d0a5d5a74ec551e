// The reader of one trace target (fuzzchoice.h).
#include "fuzzchoice.h"

int fuzzTraceReader()
{
    return FUZZ_CHOICE;
}

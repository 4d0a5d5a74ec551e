// Shared by every fuzz target: the words files store are read in the forms
// of both catalogues the program ships (FileWords), as the program reads
// them. The catalogues are built with the targets (ferro_translations) into
// the build's bin folder, which is named here rather than found beside the
// running program: the targets make no application object before their
// first input, and some make none at all. A target that starts without both
// catalogues would fuzz only the Chinese half of every word table, so it
// refuses to start.
#include "filewords.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct LoadCatalogues
{
    LoadCatalogues()
    {
        FileWords::setCatalogueFolder(QStringLiteral(FERRO_FUZZ_CATALOGUES));
        if (!FileWords::cataloguesLoaded()) {
            std::fprintf(stderr, "fuzz target: the catalogues lang_English.qm and lang_Chinses.qm are missing in %s "
                                 "(build ferro_translations)\n", FERRO_FUZZ_CATALOGUES);
            std::abort();
        }
    }
};

const LoadCatalogues load;

} // namespace

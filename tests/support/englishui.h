#ifndef ENGLISHUI_H
#define ENGLISHUI_H

// The English interface, as a user who chose English at start-up has it:
// the English catalogue of the build installed for the rest of the process.
// Called before the windows are made (their forms translate when built).
// Tests that check the texts a user reads, and every test that takes a
// picture for the documentation, run in English.
namespace EnglishUi {

// False when the catalogue is missing or cannot be loaded.
bool install();
// Back to the Chinese interface (no catalogue) for what is built from now
// on; install() brings English back. For tests that run both languages in
// one process.
void uninstall();

} // namespace EnglishUi

#endif // ENGLISHUI_H

#ifndef WALKTHROUGHSTART_H
#define WALKTHROUGHSTART_H

// The start-up of the README's walkthroughs: the program as a user starts it
// who chose English at start-up. A fresh settings folder and data cache, no
// full screen and no update checks of the program or the adapters' firmware
// at start, the English catalogue installed, windows opening as on the
// layout check's screen (tests/support/layoutcheck.h) and the hub's window
// kinds registered. Called from a walkthrough's initTestCase(), before the main
// window is made.
namespace Walkthrough {

// The same start-up in the language the system gives (no catalogue
// installed, the settings name no language).
void prepareStart();
// False when the English catalogue cannot be loaded.
bool prepareEnglishStart();

} // namespace Walkthrough

#endif // WALKTHROUGHSTART_H

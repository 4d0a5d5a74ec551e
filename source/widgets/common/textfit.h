#ifndef TEXTFIT_H
#define TEXTFIT_H

class QHeaderView;
class QWidget;

// Keeps the texts of a form whole whatever the language: labels that would
// be squeezed below their text and table columns narrower than their
// header's title.
namespace TextFit {

// Every single-line label below `root` gets its text's width as its minimum
// width, so that the layout widens the window instead of cutting the label;
// the device-and-channel boxes ("comboBoxDev...") are as wide as their
// entries.
void keepTextsWhole(QWidget *root);

} // namespace TextFit

#endif // TEXTFIT_H

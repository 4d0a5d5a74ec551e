#ifndef NODEFAULTBUTTONS_H
#define NODEFAULTBUTTONS_H

class QWidget;

// Windows that start and stop bus traffic have no default button: Return
// typed in a spin box or a line edit of such a window only ends the edit,
// it never presses "开始" or "停止" (a dialog otherwise makes its first
// button the default when it is shown). apply() clears default and
// autoDefault on the window's push buttons, again each time the window is
// shown (for buttons made later), and lets Return and Enter that no child
// took end at the window. Buttons of a QDialogButtonBox (OK, Cancel of a
// settings form) keep theirs. GUI thread only.
namespace NoDefaultButtons {

void apply(QWidget *window);

} // namespace NoDefaultButtons

#endif // NODEFAULTBUTTONS_H

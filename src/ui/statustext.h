// The frame's status bar, as a window in it (or a dialog above it) reaches it.
#pragma once

#include <QString>

class QStatusBar;
class QWidget;

namespace crx {

// The status bar of the frame holding the window, or of the program's frame; none without one.
QStatusBar *statusBarFor(QWidget &window);
// Shows the text in the frame's status bar, for a while or (0) until replaced.
void showStatusText(QWidget &window, const QString &text, int milliseconds = 5000);
// Clears the status bar if it still shows this text.
void clearStatusText(QWidget &window, const QString &text);

} // namespace crx

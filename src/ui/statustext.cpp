/*
 * Finds the frame's status bar from any window, or a dialog above the frame, and shows or clears
 * text there; without a main window each call does nothing.
 */
#include "ui/statustext.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

namespace crx {

QStatusBar *statusBarFor(QWidget &window)
{
    auto *frame = qobject_cast<QMainWindow *>(window.window());
    if (!frame)
        for (QWidget *top : QApplication::topLevelWidgets())
            if ((frame = qobject_cast<QMainWindow *>(top)))
                break;
    return frame ? frame->statusBar() : nullptr;
}

void showStatusText(QWidget &window, const QString &text, int milliseconds)
{
    if (QStatusBar *status = statusBarFor(window))
        status->showMessage(text, milliseconds);
}

void clearStatusText(QWidget &window, const QString &text)
{
    // Clears only its own text, so a message shown since then stays.
    if (QStatusBar *status = statusBarFor(window); status && status->currentMessage() == text)
        status->clearMessage();
}

} // namespace crx

// A window that waits — for an outside program, for a form it called that
// leaves the other windows usable, for a pass — takes no input and cannot be
// closed until its wait ends: the code that waits runs inside a nested event
// loop and goes on with the window, its records and its file set afterwards,
// so nothing of them may go meanwhile. A close asked for during the wait (the
// close box, Cancel, the Window menu, the frame's Exit) is refused with a
// status text; the frame's Exit asks the waits to end where they can (an
// outside program is ended, a pass cancelled, a called form brought forward
// for the person to finish) and closes their windows once they have.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace crx {

class WindowWait
{
public:
    // `inside` is any widget of the waiting window (the window is its child of the frame's
    // workspace, or its own top-level window); `what` names what it waits for in the text a
    // refused close shows ("DiscTalk"); `askToEnd`, when given, asks the wait to end early.
    WindowWait(QWidget &inside, QString what, std::function<void()> askToEnd = {});
    ~WindowWait();
    WindowWait(const WindowWait &) = delete;
    WindowWait &operator=(const WindowWait &) = delete;

    // The window a wait by `inside` holds: its child of the frame's workspace, or its own window.
    static QWidget *windowOf(QWidget *inside);
    // Whether `window` (or the window holding it) waits now.
    static bool waits(const QWidget *widget);
    static bool anyWaits();
    // Asks the innermost wait to end, if it can be asked and has not been yet; the others end
    // by themselves. The frame's Exit asks again as each wait ends.
    static void askInnermostToEnd();

private:
    static QWidget *contentOf(QWidget &window);

    QPointer<QWidget> window_;
    QString what_;
    std::function<void()> askToEnd_;
    bool wasEnabled_;
    bool asked_ = false;
    QString waitingText_; // in the status bar while it waits
};

} // namespace crx

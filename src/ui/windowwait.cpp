#include "ui/windowwait.h"

#include "ui/statustext.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace crx {

namespace {

QString titleOf(QWidget &window);

// The waits now running, and the filter that keeps the person's input and closes away from
// their windows while there are any.
class Waits : public QObject
{
public:
    std::vector<WindowWait *> running;
    std::vector<std::pair<QPointer<QWidget>, QString>> windows; // a wait's window and what it waits for, a wait an entry

    void begin(QWidget *window, const QString &what)
    {
        if (windows.empty())
            qApp->installEventFilter(this);
        windows.emplace_back(window, what);
    }

    void end(QWidget *window)
    {
        const auto it = std::find_if(windows.begin(), windows.end(), [window](const auto &w) { return w.first == window; });
        if (it != windows.end())
            windows.erase(it);
        if (windows.empty())
            qApp->removeEventFilter(this);
    }

    // The waiting window `receiver` belongs to, if any: the walk stops at the first window, so
    // a dialog the waiting window opened (a message, a progress window) stays usable.
    const std::pair<QPointer<QWidget>, QString> *holding(const QObject *receiver) const
    {
        while (receiver && !receiver->isWidgetType())
            receiver = receiver->parent();
        for (auto *w = static_cast<const QWidget *>(receiver); w; w = w->parentWidget()) {
            for (const auto &waiting : windows)
                if (waiting.first.data() == w)
                    return &waiting;
            if (w->isWindow())
                break;
        }
        return nullptr;
    }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::ContextMenu:
            // Taken away, and said why: a click on the close box or a key pressed comes here.
            if (const auto *waiting = holding(receiver)) {
                refused(*waiting);
                return true;
            }
            return false;
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            return holding(receiver) != nullptr;
        case QEvent::Close:
            if (const auto *waiting = holding(receiver)) {
                event->ignore();
                refused(*waiting);
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    static void refused(const std::pair<QPointer<QWidget>, QString> &waiting)
    {
        if (waiting.first)
            showStatusText(*waiting.first, QStringLiteral("\"%1\" is waiting for %2 and cannot close until it ends.")
                                     .arg(titleOf(*waiting.first), waiting.second));
        QApplication::beep();
    }
};

QString titleOf(QWidget &window)
{
    if (auto *child = qobject_cast<QMdiSubWindow *>(&window); child && window.windowTitle().isEmpty() && child->widget())
        return child->widget()->windowTitle();
    return window.windowTitle();
}

Waits &allWaits()
{
    static Waits all;
    return all;
}

} // namespace

QWidget *WindowWait::windowOf(QWidget *inside)
{
    for (QWidget *w = inside; w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w))
            return w;
    return nullptr;
}

WindowWait::WindowWait(QWidget &inside, QString what, std::function<void()> askToEnd)
    : window_(windowOf(&inside)), what_(std::move(what)), askToEnd_(std::move(askToEnd))
{
    // Its content shows disabled, as it takes no input; a child of the workspace keeps its
    // title bar, whose close box then says why it does not close.
    QWidget *content = contentOf(*window_);
    wasEnabled_ = content->isEnabled();
    content->setEnabled(false);
    waitingText_ = QStringLiteral("\"%1\" is waiting for %2.").arg(titleOf(*window_), what_);
    showStatusText(*window_, waitingText_, 0);
    allWaits().running.push_back(this);
    allWaits().begin(window_, what_);
}

WindowWait::~WindowWait()
{
    auto &running = allWaits().running;
    running.erase(std::find(running.begin(), running.end(), this));
    allWaits().end(window_);
    if (!window_)
        return;
    if (wasEnabled_ && !waits(window_))
        contentOf(*window_)->setEnabled(true);
    clearStatusText(*window_, waitingText_);
}

QWidget *WindowWait::contentOf(QWidget &window)
{
    auto *child = qobject_cast<QMdiSubWindow *>(&window);
    return child && child->widget() ? child->widget() : &window;
}

bool WindowWait::waits(const QWidget *widget)
{
    return widget && allWaits().holding(widget) != nullptr;
}

bool WindowWait::anyWaits()
{
    return !allWaits().running.empty();
}

void WindowWait::askInnermostToEnd()
{
    // The innermost first: an outer wait goes on only once the inner one has ended, and each
    // is asked once.
    auto &running = allWaits().running;
    if (running.empty())
        return;
    WindowWait *innermost = running.back();
    if (innermost->askToEnd_ && !innermost->asked_) {
        innermost->asked_ = true;
        innermost->askToEnd_();
    }
}

} // namespace crx

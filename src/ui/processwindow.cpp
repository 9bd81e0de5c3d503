#include "ui/processwindow.h"

#include "ui/dialogunits.h"
#include "ui/progresspage.h"
#include "ui/windowwait.h"

#include <QMainWindow>
#include <QPushButton>

#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace crx {

ProcessWindow::ProcessWindow(BatchProcess &process, const QString &message, QWidget *parent)
    : QDialog(parent), process_(process)
{
    setObjectName(QStringLiteral("ProcessWindow"));
    setWindowTitle(QStringLiteral("Processing Records"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    page_ = new ProgressPage(message, this);
    layout->addWidget(page_);
    keepTitleWhole(*this);
    connect(page_, &ProgressPage::over, this, [this](bool cancelled) {
        state_ = State::Over;
        if (cancelled || process_.response() != Response::Completed) {
            reject();
            return;
        }
        page_->complete();
        accept();
    });
}

QLabel *ProcessWindow::percentText() const
{
    return page_->percentText();
}

QPushButton *ProcessWindow::cancelButton() const
{
    return page_->cancelButton();
}

void ProcessWindow::reject()
{
    if (state_ != State::Over)
        closedEarly_ = true;
    if (state_ == State::Running) {
        page_->cancelButton()->click(); // which ends the window in turn
        return;
    }
    state_ = State::Over;
    QDialog::reject();
}

void ProcessWindow::begin()
{
    // The pass begins once the window is open, unless it was closed first.
    QTimer::singleShot(0, this, [this] {
        if (state_ != State::Waiting)
            return;
        if (!process_.start()) {
            state_ = State::Over;
            reject();
            return;
        }
        state_ = State::Running;
        page_->run([this] { return process_.tick(); }, [this] { return process_.percent(); },
                   [this] { process_.cancel(); });
    });
}

Response ProcessWindow::run()
{
    begin();
    // The window that started the pass works on its records afterwards: it waits meanwhile.
    std::optional<WindowWait> wait;
    if (QWidget *caller = parentWidget(); caller && !qobject_cast<QMainWindow *>(WindowWait::windowOf(caller)))
        wait.emplace(*caller, QStringLiteral("its pass"), [this] { page_->cancelButton()->click(); });
    setEnabled(true); // a window of its own, not disabled with its caller
    exec();
    return process_.response();
}

} // namespace crx

/*
 * A small window-modal dialog laid out at fixed pixel positions, which ReadCompactDisc drives
 * through start, setLine, advance and finish.
 */
#include "disc/readingcdwindow.h"

#include "ui/widgetplacement.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace crx {

ReadingCdWindow::ReadingCdWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReadingCD"));
    setWindowTitle(QStringLiteral("Reading CD"));
    setWindowModality(Qt::WindowModal);
    resize(300, 110);
    line_ = new QLabel(QStringLiteral("Serial Number"), this);
    line_->setObjectName(QStringLiteral("line"));
    line_->setGeometry(10, 10, 280, 20);
    bar_ = new QProgressBar(this);
    bar_->setGeometry(10, 38, 280, 20);
    bar_->setTextVisible(false);
    // The button's click is not connected, and reject() is emptied in the header, so neither the
    // button nor Escape closes the window.
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setGeometry(115, 72, 70, 25);
    openAtDesign(*this);
}

void ReadingCdWindow::start(int steps)
{
    bar_->setRange(0, steps);
    bar_->setValue(0);
    line_->setText(QStringLiteral("Serial Number"));
    show();
    // Pending events run here so the window shows before the drive calls that follow.
    QApplication::processEvents();
}

void ReadingCdWindow::setLine(const QString &text)
{
    line_->setText(text);
}

void ReadingCdWindow::advance()
{
    // Clamped at the maximum: with 25 steps, a 26th advance leaves the bar at 25.
    bar_->setValue(qMin(bar_->value() + 1, bar_->maximum()));
    QApplication::processEvents();
}

void ReadingCdWindow::finish()
{
    hide();
}

QString ReadingCdWindow::line() const
{
    return line_->text();
}

int ReadingCdWindow::stepsDone() const
{
    return bar_->value();
}

} // namespace crx

/*
 * Implements the program's interaction calls with Qt. It covers message boxes built from button
 * flags or custom labels, and file and folder pickers that keep the working directory. It also
 * covers a font dialog with an added colour button, a colour picker, one shared media player, and
 * running other programs either detached or with the calling window made to wait. The dialogs are
 * parented to the active window.
 */
#include "ui/qtinteraction.h"

#include "data/fontnumbers.h"
#include "ui/windowwait.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QMainWindow>
#include <QTimer>
#include <QPointer>
#include <QMdiSubWindow>
#include <QEventLoop>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace crx {
namespace {

// The caption, the text ("|" a line break) and the icon of a box.
void describe(QMessageBox &box, const QString &title, const QString &text, Icon icon)
{
    box.setWindowTitle(title);
    // Every "|" in the text becomes a line break, so "Saved|Done" shows on two lines.
    box.setText(QString(text).replace('|', '\n'));
    // Icons other than these three show no icon.
    box.setIcon(icon == Icon::Exclamation ? QMessageBox::Warning
                : icon == Icon::Question  ? QMessageBox::Question
                : icon == Icon::Information ? QMessageBox::Information
                                            : QMessageBox::NoIcon);
}

QMessageBox::StandardButton standard(Button b)
{
    switch (b) {
    case OK: return QMessageBox::Ok;
    case Yes: return QMessageBox::Yes;
    case No: return QMessageBox::No;
    case Retry: return QMessageBox::Retry;
    case Cancel: return QMessageBox::Cancel;
    case Ignore: return QMessageBox::Ignore;
    case NoButton: break;
    }
    return QMessageBox::NoButton;
}

// File dialogs may change the working directory; the program's files live there.
class KeepWorkingDirectory
{
public:
    // Restores the directory captured at construction, so any change a file dialog makes is undone
    // as the calling function returns.
    ~KeepWorkingDirectory() { QDir::setCurrent(saved_); }

private:
    QString saved_ = QDir::currentPath();
};

} // namespace

Button QtInteraction::message(const QString &title, const QString &text, Icon icon, Buttons buttons,
                              Button defaultButton)
{
    QMessageBox box(QApplication::activeWindow());
    describe(box, title, text, icon);
    QMessageBox::StandardButtons set;
    // Each flag set in buttons adds its standard button; Yes and No give a box with exactly those
    // two.
    for (Button b : {OK, Yes, No, Retry, Cancel, Ignore})
        if (buttons & b)
            set |= standard(b);
    box.setStandardButtons(set);
    box.setDefaultButton(standard(defaultButton));
    const int pressed = box.exec();
    // exec returns the standard button pressed, which is matched back to the program's Button.
    for (Button b : {OK, Yes, No, Retry, Cancel, Ignore})
        if (pressed == standard(b))
            return b;
    // With no match (the box closed without one of these buttons), the result is Cancel when it
    // was offered, otherwise the default.
    return (buttons & Cancel) ? Cancel : defaultButton;
}

int QtInteraction::choose(const QString &title, const QString &text, Icon icon, const QStringList &buttons,
                          int defaultIndex)
{
    QMessageBox box(QApplication::activeWindow());
    describe(box, title, text, icon);
    QList<QPushButton *> pushed;
    for (const QString &label : buttons)
        pushed << box.addButton(label, QMessageBox::ActionRole);
    // The default is also the escape button, so Esc or closing the box returns it.
    if (defaultIndex >= 0 && defaultIndex < pushed.size()) {
        box.setDefaultButton(pushed[defaultIndex]);
        box.setEscapeButton(pushed[defaultIndex]);
    }
    box.exec();
    const int pressed = int(pushed.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
    // When no listed button was clicked, defaultIndex is returned as passed.
    return pressed >= 0 ? pressed : defaultIndex;
}

void QtInteraction::halt(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    // _Exit ends the process with status 1 at once, running no destructors or atexit handlers; the
    // flush before it makes sure the text is written.
    std::_Exit(1);
}

QString QtInteraction::openFile(const QString &caption, const QString &directory, const QString &filter)
{
    KeepWorkingDirectory keep;
    // An empty string comes back when the person cancels.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, directory, filter);
}

QString QtInteraction::saveFile(const QString &caption, const QString &directory, const QString &filter)
{
    KeepWorkingDirectory keep;
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, directory, filter);
}

QString QtInteraction::chooseFolder(const QString &caption, const QString &directory)
{
    KeepWorkingDirectory keep;
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, directory);
}

QString QtInteraction::clipboardText()
{
    return QApplication::clipboard()->text();
}

void QtInteraction::setClipboardText(const QString &text)
{
    QApplication::clipboard()->setText(text);
}

bool QtInteraction::chooseFont(const QString &title, FontChoice &font)
{
    // A point size of 0 or less starts the dialog at 10 points.
    QFont start(font.face, font.pointSize > 0 ? font.pointSize : 10, font.weight, font.italic);
    start.setUnderline(font.underline);
    start.setStrikeOut(font.strikeOut);
    // Qt's font dialog has no colour: a button beside its own gives one, and the sample shows it.
    QFontDialog dialog(start, QApplication::activeWindow());
    // The non-native dialog is needed so that its button box and group boxes exist as child
    // widgets that can be found.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setWindowTitle(title);
    int colour = font.colour;
    const auto showColour = [&dialog, &colour] {
        // The sample is the entry in a group box of its own (the other entries stand alone).
        const Rgb rgb = rgbOf(colour);
        // Every line edit inside a group box gets the chosen colour as its text colour.
        for (QGroupBox *group : dialog.findChildren<QGroupBox *>())
            if (auto *sample = group->findChild<QLineEdit *>()) {
                QPalette palette = sample->palette();
                palette.setColor(QPalette::Text, QColor(rgb.red, rgb.green, rgb.blue));
                sample->setPalette(palette);
            }
    };
    // Without a button box, no colour button is added and the colour stays as passed.
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
        QPushButton *pick = buttons->addButton(QStringLiteral("Co&lour..."), QDialogButtonBox::ActionRole);
        // The lambdas capture locals by reference; they stay valid because the dialog is destroyed
        // before this function returns.
        QObject::connect(pick, &QPushButton::clicked, &dialog, [&dialog, &colour, &showColour] {
            const Rgb rgb = rgbOf(colour);
            const QColor chosen = QColorDialog::getColor(QColor(rgb.red, rgb.green, rgb.blue), &dialog,
                                                         QStringLiteral("Colour"));
            // A cancelled colour dialog gives an invalid colour and leaves colour unchanged.
            if (!chosen.isValid())
                return;
            colour = colourNumber({chosen.red(), chosen.green(), chosen.blue()});
            showColour();
        });
    }
    showColour();
    // On cancel, font is left untouched, including any colour picked in the meantime.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QFont chosen = dialog.selectedFont();
    font.colour = colour;
    font.face = chosen.family();
    font.pointSize = chosen.pointSize();
    font.weight = chosen.weight();
    font.italic = chosen.italic();
    font.underline = chosen.underline();
    font.strikeOut = chosen.strikeOut();
    return true;
}

bool QtInteraction::chooseColour(const QString &title, int &colour)
{
    // Red is the low byte, green the next byte, and blue the third.
    const QColor start(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
    const QColor chosen = QColorDialog::getColor(start, QApplication::activeWindow(), title);
    if (!chosen.isValid())
        return false;
    // For example, red 10, green 20 and blue 30 give 10 + 5120 + 1966080 = 1971210.
    colour = chosen.red() + 256 * chosen.green() + 65536 * chosen.blue();
    return true;
}

bool QtInteraction::openDocument(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// One player for the program: a new sound stops the one playing.
struct QtInteraction::Player {
    QMediaPlayer media;
    QAudioOutput output;
    QString path;
};

QtInteraction::QtInteraction() = default;
QtInteraction::~QtInteraction() = default;

bool QtInteraction::playSound(const QString &path)
{
    // No sound is played without a readable file and at least one audio output.
    if (!QFileInfo(path).isReadable() || QMediaDevices::audioOutputs().isEmpty())
        return false;
    // The player and its error handler are made once; later calls reuse them.
    if (!player_) {
        player_ = std::make_unique<Player>();
        player_->media.setAudioOutput(&player_->output);
        QObject::connect(&player_->media, &QMediaPlayer::errorOccurred, &player_->media, [this] {
            // The message names player_->path, which is the sound set last.
            message(QStringLiteral("Error"), playFailedText(player_->path), Icon::Exclamation, OK, OK);
        });
    }
    if (!player_->media.isAvailable())
        return false;
    player_->path = path;
    // Setting a new source replaces whatever the shared player was playing.
    player_->media.setSource(QUrl::fromLocalFile(path));
    player_->media.play();
    return true;
}

bool QtInteraction::startProgram(const QString &program, const QStringList &arguments,
                                 const QString &workingDirectory)
{
    // Returns only whether the program started; it runs on without being waited for.
    return QProcess::startDetached(program, arguments, workingDirectory);
}

int QtInteraction::runAndWait(const QString &program, const QStringList &arguments,
                              const QString &workingDirectory)
{
    // The window in use (a dialog, or a child of the frame's workspace) waits for the program.
    QWidget *inUse = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    // The QPointer becomes null if the window is deleted during the wait, so the later raise is
    // skipped.
    const QPointer<QWidget> window = inUse ? WindowWait::windowOf(inUse) : nullptr;
    QProcess process;
    std::optional<WindowWait> wait;
    // The main window is not made to wait; any other window does, and its cancel action terminates
    // the process.
    if (window && !qobject_cast<QMainWindow *>(window.data()))
        wait.emplace(*window, QFileInfo(program).completeBaseName(), [&process] { process.terminate(); });
    // The busy cursor covers only the start; waitForStarted blocks until the program starts or
    // fails.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    const bool started = process.waitForStarted();
    QApplication::restoreOverrideCursor();
    if (started) {
        // Asked once a second, as the window's timer would; an end seen sooner ends the wait.
        QEventLoop waitForEnd;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &waitForEnd, [&] {
            if (process.state() == QProcess::NotRunning)
                waitForEnd.quit();
        });
        QObject::connect(&process, &QProcess::finished, &waitForEnd, &QEventLoop::quit);
        poll.start(1000);
        // The state is checked first, so the loop is not entered for a program that has already
        // ended.
        if (process.state() != QProcess::NotRunning)
            waitForEnd.exec();
    }
    // The waiting window is released, then raised and activated again if it still exists.
    if (wait) {
        wait.reset();
        if (window) {
            window->raise();
            window->activateWindow();
        }
    }
    if (!started)
        return -1;
    // Returns -1 when the program never started, the exit code on a normal exit, and otherwise
    // 255, for example after a crash.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 255;
}

} // namespace crx

// The interaction with the person through Qt's standard dialogs.
#pragma once

#include "session/interaction.h"

#include <memory>

namespace crx {

// Each call of the Interaction interface, implemented with Qt widgets and dialogs; the only state
// kept between calls is the sound player.
class QtInteraction : public Interaction
{
public:
    QtInteraction();
    ~QtInteraction() override;

    Button message(const QString &title, const QString &text, Icon icon, Buttons buttons,
                   Button defaultButton) override;
    int choose(const QString &title, const QString &text, Icon icon, const QStringList &buttons,
               int defaultIndex) override;
    // Never returns: writes the text to standard error and ends the process with status 1.
    [[noreturn]] void halt(const QString &text) override;
    QString openFile(const QString &caption, const QString &directory, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &directory, const QString &filter) override;
    QString chooseFolder(const QString &caption, const QString &directory) override;
    QString clipboardText() override;
    void setClipboardText(const QString &text) override;
    bool chooseFont(const QString &title, FontChoice &font) override;
    bool chooseColour(const QString &title, int &colour) override;
    bool openDocument(const QString &path) override;
    // False when the sound cannot be played; a failure during playback shows an error message
    // instead.
    bool playSound(const QString &path) override;
    bool startProgram(const QString &program, const QStringList &arguments, const QString &workingDirectory) override;
    // Blocks, while events still run, until the program ends; returns its exit code, -1 if it
    // never started, or 255 when it did not exit normally.
    int runAndWait(const QString &program, const QStringList &arguments, const QString &workingDirectory) override;

private:
    struct Player;
    std::unique_ptr<Player> player_; // made at the first sound
};

} // namespace crx

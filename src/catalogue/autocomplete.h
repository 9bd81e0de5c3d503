// Auto-completion of artist names in an entry field from the artist
// defaults: typing the start of a name shows the whole name with the rest
// selected, so the next character typed replaces it. A miss stops completing
// until a key that does not edit (an arrow key, say) re-arms it. With must
// match, a name typed that matches nothing is offered as a new default as the
// person leaves the field, and cleared when they decline.
#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace crx {

class FileSet;

// The artist default that a prefix completes to, or an empty text: the first default not
// below the prefix when it starts with it (letter case ignored), or when it matches the
// prefix read as a pattern ("*" any run, "?" any character).
QString completeArtist(FileSet &files, const QString &prefix);

class ArtistCompleter : public QObject
{
    Q_OBJECT
public:
    ArtistCompleter(FileSet &files, QLineEdit &field, bool mustMatch);
    ~ArtistCompleter() override;

    // The must-match rule, run by the window as the person leaves the field for another of its
    // controls (not for Cancel, nor while the whole form is checked). A name the person typed
    // that matches no default asks "Add this artist to the artist defaults?": Yes adds it with
    // this category and keeps it, No clears the field. False when the field is to keep the focus.
    bool mayLeave(qint64 category);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void edited();

    FileSet &files_;
    QLineEdit &field_;
    bool mustMatch_;
    bool active_ = true;
    QString typed_;
    QString lastText_;
};

} // namespace crx

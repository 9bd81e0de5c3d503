/*
 * Keeps the one Interaction in use as a plain pointer set by setInteraction, plus helpers for the
 * failed-play text and for finding an outside program.
 */
#include "session/interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdlib>

namespace crx {
namespace {
Interaction *current = nullptr;
}

Interaction &interaction()
{
    // Aborts rather than dereference a null pointer.
    if (!current)
        std::abort(); // the program and every test set one before anything is shown
    return *current;
}

void setInteraction(Interaction *interaction)
{
    current = interaction;
}

QString playFailedText(const QString &path)
{
    return QStringLiteral("Could not play ") + path + QStringLiteral(".");
}

QString ownProgram(const QString &name)
{
    const QDir own(QCoreApplication::applicationDirPath());
    // Beside the program, a candidate counts only when it is a regular executable file; the name
    // is tried as given, then in lower case.
    for (const QString &candidate : {name, name.toLower()}) {
        const QFileInfo beside(own.filePath(candidate));
        if (beside.isFile() && beside.isExecutable())
            return beside.filePath();
    }
    for (const QString &candidate : {name, name.toLower()})
        if (const QString found = QStandardPaths::findExecutable(candidate); !found.isEmpty())
            return found;
    // With no match anywhere, the name comes back unchanged.
    return name;
}

} // namespace crx

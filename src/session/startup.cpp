/*
 * Prepares a run: it clears the globals first, then names the help file, then registers the file
 * set with the upgrader.
 */
#include "session/startup.h"

#include "session/fileset.h"
#include "session/globals.h"

#include <QDir>

namespace crx {

void startUp(FileSet &files)
{
    clearGlobals();
    globals().helpFile = QDir(files.directory()).absoluteFilePath(QStringLiteral("CRX.HLP"));
    files.registerWithUpgrader();
}

} // namespace crx

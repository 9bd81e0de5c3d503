/*
 * Reports the program version given to the build and the date and time it was compiled.
 */
#include "data/buildinfo.h"

namespace crx {

QString programVersion()
{
    return QStringLiteral(CANTORIX_VERSION);
}

QString buildDate()
{
    // __DATE__ pads a one-digit day with an extra space; simplified() reduces it to one.
    return QStringLiteral(__DATE__).simplified();
}

QString buildTime()
{
    return QStringLiteral(__TIME__);
}

} // namespace crx

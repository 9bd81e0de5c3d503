/*
 * Keeps one report-choices object for the whole run and tests a value against the Selected prefix.
 */
#include "reports/reportchoices.h"

namespace crx {

bool ReportChoices::includes(const QString &selectionValue) const
{
    if (include != QLatin1String("Selected"))
        return true;
    QString wanted = selection;
    while (wanted.endsWith(' '))
        wanted.chop(1);
    // Case is ignored, and a blank or all-space selection lets every value through.
    return selectionValue.toUpper().startsWith(wanted.toUpper());
}

ReportChoices &reportChoices()
{
    static ReportChoices choices;
    return choices;
}

} // namespace crx

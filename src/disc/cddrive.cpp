/*
 * Chooses and builds the drive: a non-empty description from CANTORIX_VIRTUAL_DISC overrides the
 * VirtualDisc setting and always means a virtual drive. Otherwise the CDDevice setting, possibly
 * empty, goes to a CdioDrive, which then takes the first drive found.
 */
#include "disc/cddrive.h"

#include "data/settings.h"
#include "disc/cdiodrive.h"
#include "disc/virtualdrive.h"

namespace crx {

DriveChoice driveChoice(const QString &workingDirectory)
{
    QString description = qEnvironmentVariable("CANTORIX_VIRTUAL_DISC");
    if (description.isEmpty())
        description = readOtherSetting(workingDirectory, "VirtualDisc");
    if (!description.isEmpty())
        return {true, description};
    return {false, readOtherSetting(workingDirectory, "CDDevice")};
}

std::unique_ptr<CdDrive> makeDrive(const DriveChoice &choice, const QString &workingDirectory)
{
    if (choice.isVirtual)
        return std::make_unique<VirtualDrive>(choice.name, workingDirectory);
    return std::make_unique<CdioDrive>(choice.name);
}

} // namespace crx

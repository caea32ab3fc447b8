/*
 * Builds the path of Tessaline\Vellum under the app-data special folder.
 */
#include "DataLocation.h"

#include "platform/core/Support.h"

QString dataFolderLocation()
{
    return ksBuildFileName(ksGetSpecialFolder(SpecialFolderAppData), QStringLiteral("Tessaline\\Vellum"));
}

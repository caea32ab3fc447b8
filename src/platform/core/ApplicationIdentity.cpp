/*
 * Builds the program's fixed identity once, and places its data folder under the per-user data
 * location.
 */
#include "ApplicationIdentity.h"

#include "Support.h"

const ApplicationIdentity& ApplicationIdentity::current()
{
    static const ApplicationIdentity identity{applicationTitle, 1, 2, 18, QStringLiteral("vellum")};
    return identity;
}

QString dataFolderLocation()
{
    // The backslash separator is turned into '/' by ksBuildFileName.
    return ksBuildFileName(ksGetSpecialFolder(SpecialFolderAppData), QStringLiteral("Tessaline\\Vellum"));
}

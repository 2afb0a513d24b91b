/*
 * Collects the data roots from the running module's path and two system folder queries, turning
 * their heap strings into std::string.
 */
#include "plugin/CDataRoots.h"

#include "system/platform/CModulePath.h"
#include "system/platform/UserFolders.h"

#include <memory>

namespace Orvik::Audio::Plugin
{
namespace
{
std::string TakeFolder(bool (*getFolder)(char*&))
{
    char* folder = nullptr;
    getFolder(folder);
    // Owned before the string is built, so the array is freed even if that throws.
    const std::unique_ptr<char[]> owned(folder);
    return folder != nullptr ? std::string(folder) : std::string();
}
} // namespace

CDataRoots GetSystemDataRoots()
{
    CDataRoots roots;
    roots.moduleFile = System::GetModulePathOf(nullptr).GetPath();
    roots.userSettingsFolder = TakeFolder(System::GetUserAppDataFolder);
    roots.userDocumentsFolder = TakeFolder(System::GetUserDocumentsFolder);
    return roots;
}
} // namespace Orvik::Audio::Plugin

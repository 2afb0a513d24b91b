/*
 * Works out the data paths of a module-file plug-in once, in the constructor, from the module
 * file, the user folders and the package's names. The results go into the base class's strings,
 * which its getters then hand out. The module name comes first, because the data folder, the
 * settings folder and the product fallback use it. Folder members pass through AsFolder, except
 * the data folder itself.
 */
#include "plugin/CAudioPluginDllFilePaths.h"

#include "foundation/coreutilities/Paths.h"
#include "plugin/IPackageInfo.h"
#include "system/Folders.h"

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr const char* kDefaultVendor = "Tarnwell Audio";

// Null and empty text both give the fallback. The result is one of the two pointers, not a copy,
// so it lives no longer than the string behind it.
const char* NonEmptyOr(const char* text, const char* fallback)
{
    return text != nullptr && *text != 0 ? text : fallback;
}

// Builds on a copy, so one base can serve many paths. A null second part is skipped.
Core::CCharString Joined(const Core::CCharString& base, const char* first, const char* second = nullptr)
{
    Core::CCharString path(base);
    System::AppendPathComponent(path, first);
    if (second != nullptr)
    {
        System::AppendPathComponent(path, second);
    }
    return path;
}

// Normalised, with exactly one '/' at the end.
Core::CCharString AsFolder(Core::CCharString path)
{
    System::NormalizePath(path);
    System::EnsureTrailingSeparator(path);
    return path;
}
} // namespace

CAudioPluginDllFilePaths::CAudioPluginDllFilePaths(const IPackageInfo* package, const CDataRoots& roots)
{
    Core::CCharString moduleName;
    moduleName.Attach(System::GetFileNameWithoutExtension(roots.moduleFile.c_str()));

    // The module data folder: the module's folder, its name and " data".
    Core::CCharString data;
    data.Attach(System::GetParentFolder(roots.moduleFile.c_str()));
    if (!data.IsEmpty())
    {
        // Append puts no separator in between, so the parent folder has to end in one: "/plug/"
        // and "Foo" give "/plug/Foo data".
        data.Append(moduleName);
        data.Append(" data");
    }

    const char* vendor = NonEmptyOr(package != nullptr ? package->GetVendorName() : nullptr, kDefaultVendor);
    const char* productName = package != nullptr ? package->GetProductName() : "";
    const char* thirdName = package != nullptr ? package->GetExtraName() : "";

    Core::CCharString settings;
    if (!roots.userSettingsFolder.empty())
    {
        settings.Attach(System::BuildSubFolderPath(roots.userSettingsFolder.c_str(), vendor,
                                                   moduleName.GetCString(), true));
    }

    m_modelFile = Joined(data, "Model", "model.model");
    m_sharedModelFile = Joined(data, "Model", "shared.model");
    m_globalModelFile = Joined(data, "Model", "global.model");
    m_manualFile = Joined(data, "manual.pdf");
    m_aboutFile = Joined(data, "About", "about.xml");
    m_factorySkinsFolder = AsFolder(Joined(data, "Skins"));
    // Copies the finished folder with its trailing separator, so the plain Append below is enough;
    // the skins folder must be set before this.
    m_defaultSkinFile = m_factorySkinsFolder;
    m_defaultSkinFile.Append("default.xml");
    m_factoryPresetsFolder = AsFolder(Joined(data, "Presets"));
    m_dataFolder = data;
    m_legalFolder = AsFolder(Joined(data, "Legal"));

    if (!roots.userDocumentsFolder.empty())
    {
        Core::CCharString userBase;
        userBase.Attach(System::BuildSubFolderPath(roots.userDocumentsFolder.c_str(), vendor,
                                                   NonEmptyOr(productName, moduleName.GetCString()), true));
        // Set and created first, since the skins and presets folders are built from it.
        m_userDataFolder = AsFolder(Joined(userBase, thirdName));
        System::CreateFolderRecursive(m_userDataFolder.GetCString());
        m_userSkinsFolder = AsFolder(Joined(m_userDataFolder, "Skins"));
        System::CreateFolderRecursive(m_userSkinsFolder.GetCString());
        m_userPresetsFolder = AsFolder(Joined(m_userDataFolder, "Presets"));
        System::CreateFolderRecursive(m_userPresetsFolder.GetCString());
    }

    // Both underscores are added even around empty names: "A", "" and "C" give "A__C". The product
    // name has no module-name fallback here, unlike in the user folder.
    m_productIdentifier = vendor;
    m_productIdentifier.Append("_");
    m_productIdentifier.Append(productName != nullptr ? productName : "");
    m_productIdentifier.Append("_");
    m_productIdentifier.Append(thirdName != nullptr ? thirdName : "");

    // Without a user settings folder, both settings paths stay empty.
    if (!settings.IsEmpty())
    {
        m_globalSettingsFile = Joined(settings, "global.pref");
        m_settingsFolder = AsFolder(settings);
    }
}
} // namespace Orvik::Audio::Plugin

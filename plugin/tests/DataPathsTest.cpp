/*
 * Checks how folder and file paths are derived from three roots and a package description. Factory
 * data lies beside the module and takes the module's name; settings combine the vendor with the
 * module name; user data follows the vendor, product and extra names. Building the paths object
 * also creates the settings and user folders, so each test works under a temporary folder of its
 * own.
 */
#include "plugin/CAudioPluginDllFilePaths.h"
#include "plugin/TAudioPluginConfig.h"
#include "plugin/tests/CFakePackageInfo.h"
#include "system/Folders.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Orvik::Audio::Plugin;
using Orvik::Audio::Plugin::Testing::CFakePackageInfo;
using Orvik::System::FolderExists;

class DataPaths : public testing::Test
{
protected:
    CDataRoots Roots(const std::string& moduleFile) const
    {
        // The order matters: module file, settings folder, documents folder.
        return {m_root.File(moduleFile), m_root.File("config"), m_root.File("documents")};
    }
    std::string Under(const std::string& relative) const { return m_root.File(relative); }

    Orvik::TestSupport::CTempFolder m_root;
};

TEST_F(DataPaths, AnswersEveryQueryUnderTheRoots)
{
    const CFakePackageInfo package("Maker", "Effect Name", "Edition");
    const CAudioPluginDllFilePaths paths(&package, Roots("lib/My.Effect.so"));
    // Only the last extension is removed: My.Effect.so gives My.Effect, to which the data suffix
    // is added.
    const std::string data = Under("lib/My.Effect data");
    EXPECT_EQ(data, paths.GetDataFolderPath());
    EXPECT_EQ(data + "/Model/model.model", paths.GetModelFilePath());
    EXPECT_EQ(data + "/Model/shared.model", paths.GetSharedModelFilePath());
    EXPECT_EQ(data + "/Model/global.model", paths.GetGlobalModelFilePath());
    EXPECT_EQ(data + "/manual.pdf", paths.GetManualFilePath());
    EXPECT_EQ(data + "/About/about.xml", paths.GetAboutFilePath());
    EXPECT_EQ(data + "/Skins/", paths.GetFactorySkinsFolderPath());
    EXPECT_EQ(data + "/Skins/default.xml", paths.GetDefaultSkinFilePath());
    EXPECT_EQ(data + "/Presets/", paths.GetFactoryPresetsFolderPath());
    EXPECT_EQ(data + "/Legal/", paths.GetLegalFolderPath());
    EXPECT_EQ(Under("config/Maker/My.Effect/"), paths.GetSettingsFolderPath());
    EXPECT_EQ(Under("config/Maker/My.Effect/global.pref"), paths.GetGlobalSettingsFilePath());
    EXPECT_EQ(Under("documents/Maker/Effect Name/Edition/"), paths.GetUserDataFolderPath());
    EXPECT_EQ(Under("documents/Maker/Effect Name/Edition/Presets/"), paths.GetUserPresetsFolderPath());
    EXPECT_EQ(Under("documents/Maker/Effect Name/Edition/Skins/"), paths.GetUserSkinsFolderPath());
    EXPECT_STREQ("Maker_Effect Name_Edition", paths.GetProductIdentifier());

    // The user and settings folders are made; nothing is made beside the module.
    EXPECT_TRUE(FolderExists(paths.GetSettingsFolderPath()));
    EXPECT_TRUE(FolderExists(paths.GetUserPresetsFolderPath()));
    EXPECT_TRUE(FolderExists(paths.GetUserSkinsFolderPath()));
    EXPECT_FALSE(FolderExists(paths.GetDataFolderPath()));
}

TEST_F(DataPaths, MissingNamesFallBack)
{
    const CFakePackageInfo unnamed("", "");
    const CAudioPluginDllFilePaths paths(&unnamed, Roots("lib/effect"));
    // A module without an extension keeps its whole name, which also stands in for the missing
    // product in the user data folder below.
    EXPECT_EQ(Under("lib/effect data"), paths.GetDataFolderPath());
    EXPECT_EQ(Under("config/Tarnwell Audio/effect/"), paths.GetSettingsFolderPath());
    EXPECT_EQ(Under("documents/Tarnwell Audio/effect/"), paths.GetUserDataFolderPath());
    // The vendor has a fallback here too, but the module name does not replace the product; both
    // separators remain.
    EXPECT_STREQ("Tarnwell Audio__", paths.GetProductIdentifier());

    // No package at all is treated like one without names.
    const CAudioPluginDllFilePaths withoutPackage(nullptr, Roots("lib/effect.so"));
    EXPECT_EQ(Under("documents/Tarnwell Audio/effect/Presets/"), withoutPackage.GetUserPresetsFolderPath());
}

TEST_F(DataPaths, NoDocumentsFolderLeavesTheUserPathsEmpty)
{
    CDataRoots roots = Roots("lib/effect.so");
    // Without these two roots the paths that depend on them must be empty strings, not paths such
    // as /Presets/ at the top of the file system. Factory paths depend on the module file alone
    // and are still answered.
    roots.userDocumentsFolder.clear();
    roots.userSettingsFolder.clear();
    const CAudioPluginDllFilePaths paths(nullptr, roots);
    EXPECT_STREQ("", paths.GetUserDataFolderPath());
    EXPECT_STREQ("", paths.GetUserPresetsFolderPath());
    EXPECT_STREQ("", paths.GetUserSkinsFolderPath());
    EXPECT_STREQ("", paths.GetGlobalSettingsFilePath());
    EXPECT_EQ(Under("lib/effect data/Presets/"), paths.GetFactoryPresetsFolderPath());
}

TEST_F(DataPaths, TheProcessWideConfigurationIsBuiltOnceAndCanBeReplaced)
{
    using Config = TAudioPluginConfig<CAudioPluginDllFilePaths>;
    const CFakePackageInfo first("First", "One");
    const CFakePackageInfo second("Second", "Two");
    Config& replaced = Config::Replace(&first, Roots("lib/effect.so"));
    // Get returns the installed configuration and ignores its argument, so the second package has
    // no effect and even null is accepted.
    EXPECT_EQ(&replaced, &Config::Get(&second));
    EXPECT_STREQ("First_One_", Config::Get(&second).GetDataPaths().GetProductIdentifier());
    EXPECT_EQ(&replaced.GetDataPaths(),
              &static_cast<const IAudioPluginDataPath&>(Config::Get(nullptr).GetDataPaths()));
}
} // namespace

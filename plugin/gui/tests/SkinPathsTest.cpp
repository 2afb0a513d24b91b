#include "plugin/gui/controller/SkinPaths.h"

#include "plugin/IAudioPluginDataPath.h"

#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace Orvik::Audio::Plugin
{
namespace
{
namespace fs = std::filesystem;

// Data paths whose skins folders are the two given ones.
class CSkinFolderPaths : public IAudioPluginDataPath
{
public:
    CSkinFolderPaths(std::string factory, std::string user)
        : m_factory(std::move(factory)), m_user(std::move(user))
    {
    }
    // The getters apart from the two skins folders return empty strings, as these tests give them
    // no value to work with.
    const char* GetModelFilePath() const override { return ""; }
    const char* GetSharedModelFilePath() const override { return ""; }
    const char* GetGlobalModelFilePath() const override { return ""; }
    const char* GetManualFilePath() const override { return ""; }
    const char* GetAboutFilePath() const override { return ""; }
    const char* GetDefaultSkinFilePath() const override { return ""; }
    const char* GetDataFolderPath() const override { return ""; }
    const char* GetFactoryPresetsFolderPath() const override { return ""; }
    // The pointer stays valid as long as this object, since the folder strings are not changed
    // after construction.
    const char* GetFactorySkinsFolderPath() const override { return m_factory.c_str(); }
    const char* GetLegalFolderPath() const override { return ""; }
    const char* GetGlobalSettingsFilePath() const override { return ""; }
    const char* GetSettingsFolderPath() const override { return ""; }
    const char* GetUserDataFolderPath() const override { return ""; }
    const char* GetUserPresetsFolderPath() const override { return ""; }
    const char* GetUserSkinsFolderPath() const override { return m_user.c_str(); }
    const char* GetProductIdentifier() const override { return ""; }

private:
    std::string m_factory;
    std::string m_user;
};

TEST(SkinPaths, PortableFormsNameTheSkinsFoldersAndReadBack)
{
    const CSkinFolderPaths paths("/opt/fx data/Skins/", "/home/u/Documents/Maker/Skins/");
    struct Row
    {
        const char* path;
        const char* stored;
    };
    // The second row shows that a path is normalized before its folder is matched:
    // "Skins/../Skins/a.xml" becomes "Skins/a.xml". In the last row the factory folder appears in
    // the middle of the path, which is no match, so the path is stored unchanged.
    const Row rows[] = {
        {"/opt/fx data/Skins/Dark/main.xml", "%FACTORY_SKINS_PATH%/Dark/main.xml"},
        {"/opt/fx data/Skins/../Skins/a.xml", "%FACTORY_SKINS_PATH%/a.xml"},
        {"/home/u/Documents/Maker/Skins/mine.xml", "%USER_SKINS_PATH%/mine.xml"},
        {"/elsewhere/x.xml", "/elsewhere/x.xml"},
        {"/elsewhere/opt/fx data/Skins/x.xml", "/elsewhere/opt/fx data/Skins/x.xml"},
    };
    for (const Row& row : rows)
    {
        const std::string stored = ToPortableSkinPath(row.path, &paths, "");
        EXPECT_EQ(row.stored, stored) << row.path;
        // The result is compared with the normalized path, because the ".." of the second row does
        // not come back.
        EXPECT_EQ(NormalizeSkinPath(row.path), FromPortableSkinPath(stored, &paths, "")) << row.path;
    }
}

TEST(SkinPaths, StoredFormsReadAsLinuxPathsWithPrefixesOnlyAtTheStart)
{
    const CSkinFolderPaths paths("/opt/fx data/Skins/", "/home/u/Skins/");
    struct Row
    {
        const char* stored;
        const char* read;
    };
    // A backslash is read as a separator, and a prefix after the start stays plain text. In the
    // fourth row three ".." steps remove Skins, u and home, which leaves "/etc/passwd": reading a
    // path does not confine it to the skins folder. A relative path is placed under the data
    // folder.
    const Row rows[] = {
        {"%FACTORY_SKINS_PATH%/Dark\\main.xml", "/opt/fx data/Skins/Dark/main.xml"},
        {"%USER_SKINS_PATH%/a.xml", "/home/u/Skins/a.xml"},
        {"/x/%FACTORY_SKINS_PATH%/a.xml", "/x/%FACTORY_SKINS_PATH%/a.xml"},
        {"%USER_SKINS_PATH%/../../../etc/passwd", "/etc/passwd"},
        {"relative/a.xml", "/data/relative/a.xml"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.read, FromPortableSkinPath(row.stored, &paths, "/data")) << row.stored;
    // Without data paths there are no prefixes to use, so a path under the data folder is stored
    // relative to it, and the same folder restores it.
    EXPECT_EQ("Skins/b.xml", ToPortableSkinPath("/data/Skins/b.xml", nullptr, "/data"));
    EXPECT_EQ("/data/Skins/b.xml", FromPortableSkinPath("Skins/b.xml", nullptr, "/data"));
}

TEST(SkinPaths, OnlyRegularSkinFilesInsideTheSkinsFoldersAreAdmitted)
{
    TestSupport::CTempFolder temp;
    const std::string factory = temp.File("factory/Skins");
    const std::string user = temp.File("user/Skins");
    fs::create_directories(factory + "/sub");
    // A folder with a skin file's extension, to show that the name alone is not enough.
    fs::create_directories(user + "/folder.xml");
    fs::create_directories(temp.File("outside"));
    std::ofstream(factory + "/sub/a.xml") << "<SKIN/>";
    std::ofstream(factory + "/notes.txt") << "x";
    std::ofstream(temp.File("outside/b.xml")) << "<SKIN/>";
    // The two links point in opposite directions: the first lies in the user folder and leads out,
    // the second lies outside and leads to a factory skin.
    fs::create_symlink(temp.File("outside/b.xml"), user + "/link.xml");
    fs::create_symlink(factory + "/sub/a.xml", temp.File("outside/in.xml"));
    struct Row
    {
        std::string path;
        bool admitted;
    };
    // A link is judged by where it leads, so "outside/in.xml" is admitted and "link.xml" is not.
    // Likewise ".." is resolved before the folder is compared. A missing file, an empty path, a
    // folder and a wrong extension are refused.
    const Row rows[] = {
        {factory + "/sub/a.xml", true},
        {factory + "/sub/../sub/a.xml", true},
        {temp.File("outside/in.xml"), true},
        {"/etc/passwd", false},
        {factory + "/../../outside/b.xml", false},
        {user + "/link.xml", false},
        {temp.File("outside/b.xml"), false},
        {user + "/folder.xml", false},
        {factory + "/notes.txt", false},
        {factory + "/missing.xml", false},
        {"", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.admitted, IsFileInside(row.path, ".xml", factory, user)) << row.path;
    // Even an existing skin is refused when both folders are empty, so an empty folder does not
    // match every path.
    EXPECT_FALSE(IsFileInside(factory + "/sub/a.xml", ".xml", "", ""));
}

TEST(SkinPaths, ZoomIsClampedAndNonFiniteValuesAreIgnored)
{
    struct Row
    {
        double percent;
        double expected;
    };
    // The range is 70 to 200 with both ends included: 0 and -5 rise to 70, 1e9 falls to 200, and
    // 150 passes unchanged.
    const Row rows[] = {{150.0, 150.0}, {0.0, 70.0},  {-5.0, 70.0},
                        {1e9, 200.0},   {70.0, 70.0}, {200.0, 200.0}};
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, ClampZoomPercent(row.percent).value()) << row.percent;
    // These give no value at all. NaN has no place in the range, and infinity is not treated like
    // the large but finite 1e9, which becomes 200.
    EXPECT_FALSE(ClampZoomPercent(std::nan("")));
    EXPECT_FALSE(ClampZoomPercent(std::numeric_limits<double>::infinity()));
}
} // namespace
} // namespace Orvik::Audio::Plugin

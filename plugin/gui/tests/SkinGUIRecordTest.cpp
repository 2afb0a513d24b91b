/*
 * Checks what the editor writes into a state record and what it accepts when reading one. A record
 * made with the Preset context stands for a preset, one made without it for a project, and the two
 * treat zoom differently. Tests go through Serialize and DeSerialize on in-memory records, then
 * look at the chosen skin, the zoom and the window size. The last two read a record on a second
 * thread, where the outcome depends on whether the window's thread is being serviced.
 */
#include "plugin/gui/tests/SkinGUITestSupport.h"

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/serialization/CMemDataObject.h"
#include "windowing/core/Window.h"
#include "windowing/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
using Serialization::CMemDataObject;

std::string ReadText(const CMemDataObject& record, const char* name)
{
    char* text = nullptr;
    if (!record.ReadString(name, text) || text == nullptr)
        return "<none>";
    const std::unique_ptr<char[]> owned(text);
    return text;
}

// A record naming a preset skin and a zoom.
std::unique_ptr<CMemDataObject> SkinRecord(const std::string& skinFile, double zoom)
{
    auto record = std::make_unique<CMemDataObject>();
    record->WriteInt("version", 1);
    record->WriteBool("useDefault", false);
    record->WriteString("skinFile", skinFile.c_str());
    record->WriteDouble("skinZoom", zoom);
    record->WriteBool("changedSincePresetLoaded", false);
    return record;
}

class SkinGUIRecordTest : public SkinGUITest
{
protected:
    Containers::CNamedAttributes presetContext;

    void SetUp() override
    {
        SkinGUITest::SetUp();
        // This attribute is all that makes a record a preset's; a CMemDataObject built without
        // presetContext is read and written as a project's.
        presetContext.SetAttribute("ApplicativeContext", "Preset");
        Connect();
    }
};

TEST_F(SkinGUIRecordTest, APresetWithTheGlobalSkinCarriesNeitherFileNorZoom)
{
    CMemDataObject preset(&presetContext);
    ASSERT_TRUE(gui->Serialize(preset));
    EXPECT_FALSE(preset.HasValue("skinFile"));
    EXPECT_FALSE(preset.HasValue("skinZoom"));
    EXPECT_TRUE(preset.HasValue("skin"));
    // The same editor state written without the preset context does carry the zoom.
    CMemDataObject project;
    ASSERT_TRUE(gui->Serialize(project));
    EXPECT_TRUE(project.HasValue("skinZoom"));
}

TEST_F(SkinGUIRecordTest, SkinsOfTheSkinsFoldersAreStoredWithTheirPrefixAndReadBack)
{
    struct Row
    {
        std::string path;
        std::string stored;
    };
    const Row rows[] = {
        {FactorySkins() + "Dark/main.xml", "%FACTORY_SKINS_PATH%/Dark/main.xml"},
        {UserSkins() + "mine.xml", "%USER_SKINS_PATH%/mine.xml"},
    };
    for (const Row& row : rows)
    {
        WriteFile(row.path, SizedSkin(100, 100));
        gui->SetPresetSkinFile(row.path.c_str());
        CMemDataObject record;
        ASSERT_TRUE(gui->Serialize(record));
        EXPECT_EQ(row.stored, ReadText(record, "skinFile"));
        // Another skin is chosen before reading, so the check below passes only if DeSerialize
        // really brings the path back from its prefixed form.
        gui->SetPresetSkinFile(FactoryDefault().c_str());
        ASSERT_TRUE(gui->DeSerialize(record));
        EXPECT_EQ(row.path, gui->GetChosenSkinPath());
        EXPECT_FALSE(gui->IsUsingDefaultSkin());
    }
}

TEST_F(SkinGUIRecordTest, AProjectZoomIsRestoredAndAPresetNeverChangesIt)
{
    Attach();
    CMemDataObject project;
    project.WriteInt("version", 1);
    project.WriteBool("useDefault", true);
    project.WriteDouble("skinZoom", 1.5);
    ASSERT_TRUE(gui->DeSerialize(project));
    EXPECT_EQ(1.5, gui->GetSkinZoom());
    int width = 0;
    int height = 0;
    gui->GetSize(width, height);
    EXPECT_EQ(450, width) << "reloaded at once on the window's thread";

    // The preset's zoom of 2.0 is within the accepted range, so it is ignored for being in a
    // preset and not for its value.
    CMemDataObject preset(&presetContext);
    preset.WriteInt("version", 1);
    preset.WriteBool("useDefault", true);
    preset.WriteDouble("skinZoom", 2.0);
    ASSERT_TRUE(gui->DeSerialize(preset));
    EXPECT_EQ(1.5, gui->GetSkinZoom());
}

TEST_F(SkinGUIRecordTest, ReadingTheValuesInUseReloadsNothing)
{
    Attach();
    CMemDataObject record;
    ASSERT_TRUE(gui->Serialize(record));
    // Connected after Attach, so the first load is not counted. The pump below lets a posted
    // reload run before the count is read, and the counter is disconnected before it goes out of
    // scope.
    AppEngine::Testing::CNotifyCounter loads;
    gui->GetSkinWidget().GetLoadedChangedEvent().Connect(&loads);
    ASSERT_TRUE(gui->DeSerialize(record));
    wl::headless::Pump();
    gui->GetSkinWidget().GetLoadedChangedEvent().RemoveAllOf(&loads);
    EXPECT_EQ(0, loads.count);
}

TEST_F(SkinGUIRecordTest, HostileSkinPathsAndZoomsLeaveTheSelectionAsItWas)
{
    const std::string inside = UserSkins() + "inside.xml";
    WriteFile(inside, SizedSkin(100, 100));
    const std::string outside = roots.folder.File("outside/evil.xml");
    WriteFile(outside, SizedSkin(100, 100));
    // Both entries lie in the user skins folder by name, but one is a link to a file outside it
    // and the other is a directory.
    std::filesystem::create_symlink(outside, UserSkins() + "link.xml");
    std::filesystem::create_directories(UserSkins() + "folder.xml");
    gui->SetPresetSkinFile(inside.c_str());
    // Absolute paths, a climb out of the folder, a link leading out, a prefix that is not at the
    // start and a directory: none may replace inside.xml as the chosen skin.
    const std::string hostile[] = {
        "/etc/passwd",
        "%USER_SKINS_PATH%/../../../../outside/evil.xml",
        "%USER_SKINS_PATH%/link.xml",
        outside,
        "/tmp/%USER_SKINS_PATH%/inside.xml",
        "%USER_SKINS_PATH%/folder.xml",
    };
    for (const std::string& path : hostile)
    {
        // Reading still succeeds with a refused path; the record is not rejected as a whole.
        ASSERT_TRUE(gui->DeSerialize(*SkinRecord(path, 1.0)));
        EXPECT_EQ(inside, gui->GetChosenSkinPath()) << path;
        EXPECT_FALSE(gui->IsUsingDefaultSkin()) << path;
        gui->SetSkinFileValue(path.c_str());
        EXPECT_EQ(inside, gui->GetChosenSkinPath()) << path;
    }
    struct Zoom
    {
        double read;
        double kept;
    };
    // The rows depend on their order: NaN keeps the zoom already set, which is 1.25 from the row
    // before. Other values are clamped to 0.7 to 2.0, so 0.0 becomes 0.7, and 1e9 and infinity
    // become 2.0.
    const Zoom zooms[] = {{1.25, 1.25},
                          {std::nan(""), 1.25},
                          {0.0, 0.7},
                          {1e9, 2.0},
                          {std::numeric_limits<double>::infinity(), 2.0}};
    for (const Zoom& zoom : zooms)
    {
        ASSERT_TRUE(gui->DeSerialize(*SkinRecord("%USER_SKINS_PATH%/inside.xml", zoom.read)));
        EXPECT_EQ(zoom.kept, gui->GetSkinZoom()) << zoom.read;
    }
    gui->SetZoomPercent(std::nan(""));
    EXPECT_EQ(2.0, gui->GetSkinZoom());
    // 10 percent is a zoom of 0.1, raised to the lower limit of 0.7.
    gui->SetZoomPercent(10.0);
    EXPECT_EQ(0.7, gui->GetSkinZoom());
}

TEST_F(SkinGUIRecordTest, OnlyExistingPresetFilesOfThePresetsFoldersBecomeTheCurrentPreset)
{
    const std::string preset = roots.UserPresets() + "Mine.preset";
    WriteFile(preset, "<preset/>");
    const std::string outside = roots.folder.File("Other.preset");
    WriteFile(outside, "<preset/>");
    // The third path climbs out of the presets folder and the fourth names no file. Both setters
    // refuse all four, and the current preset stays empty.
    for (const std::string& path :
         {std::string("/etc/passwd"), outside, roots.UserPresets() + "../Mine.preset",
          roots.UserPresets() + "missing.preset"})
    {
        gui->SetPresetAbsolutePath(path.c_str());
        EXPECT_STREQ("", gui->GetPresetAbsolutePath()) << path;
        gui->SetPresetRelativePath(path.c_str());
        EXPECT_STREQ("", gui->GetPresetAbsolutePath()) << path;
    }
    // A relative name is looked up in the user presets folder and comes back as the full path.
    gui->SetPresetRelativePath("Mine.preset");
    EXPECT_EQ(preset, gui->GetPresetAbsolutePath());
    EXPECT_TRUE(gui->IsPresetModified());
}

// A host thread restoring a state while the user has a chooser open: the
// read returns at once and the state is applied on the window's thread
// after the chooser.
TEST_F(SkinGUIRecordTest, ADeferredApplyFromAnotherThreadReturnsWhileAChooserIsOpen)
{
    Attach();
    wl::headless::SetServiced(wl::GetCurrentThreadId(), true);
    const std::string next = UserSkins() + "next.xml";
    WriteFile(next, SizedSkin(150, 100));
    std::atomic<bool> returned{false};
    // The chooser runs this on the window's thread and join blocks that thread. If DeSerialize
    // waited for the window's thread, neither could go on and the test would hang.
    const auto restore = [&]
    {
        std::thread host([&]
                         { returned = gui->DeSerialize(*SkinRecord("%USER_SKINS_PATH%/next.xml", 1.0)); });
        host.join();
    };
    const std::string broken = UserSkins() + "broken.xml";
    WriteFile(broken, "<SKIN><UNCLOSED></SKIN>");
    // The unclosed tag makes the skin fail to load, which leads to one message box and then the
    // chooser, whose scripted step runs restore and is cancelled.
    gui->SetPresetSkinFile(broken.c_str());
    chooser->Script({{nullptr, wl::headless::ScriptedDialogRunner::Cancelled(), restore}});
    AnswerBoxes(1);
    gui->RequestSkinReload();
    wl::headless::Pump();
    EXPECT_TRUE(returned.load());
    // The state posted during the chooser is applied by now: next.xml is loaded at zoom 1.0, so
    // the width is its own 150.
    wl::headless::Pump();
    EXPECT_EQ(next, LoadedSkin());
    int width = 0;
    int height = 0;
    gui->GetSize(width, height);
    EXPECT_EQ(150, width);
}

// Posting to the window's thread fails when it is not serviced: the state
// is applied on the calling thread and the model's objects stay on.
TEST_F(SkinGUIRecordTest, AFailedPostTakesTheNoWindowRoad)
{
    Attach();
    wl::headless::SetServiced(wl::GetCurrentThreadId(), false);
    std::thread host(
        [&]
        {
            // The model stays disabled from BeginStateRestore until EndStateRestore, even though
            // the state in between was applied on the host thread.
            gui->BeginStateRestore();
            gui->DeSerialize(*SkinRecord("%FACTORY_SKINS_PATH%/default.xml", 1.5));
        });
    host.join();
    // No pump has run since the read, so the zoom was set by the calling thread itself.
    EXPECT_EQ(1.5, gui->GetSkinZoom());
    EXPECT_FALSE(gui->IsUsingDefaultSkin());
    EXPECT_FALSE(gui->GetSkinWidget().GetSkinData().GetSkinModel().IsEnabled());
    gui->EndStateRestore();
    EXPECT_TRUE(gui->GetSkinWidget().GetSkinData().GetSkinModel().IsEnabled());

    // A reload that could not be posted leaves no "posted" mark behind: the
    // next request, once the thread is served again, reloads.
    std::thread([&] { gui->RequestSkinReload(); }).join();
    wl::headless::SetServiced(wl::GetCurrentThreadId(), true);
    std::thread([&] { gui->RequestSkinReload(); }).join();
    wl::headless::Pump();
    int width = 0;
    int height = 0;
    gui->GetSize(width, height);
    // The width at zoom 1.5, so the second request did reload the skin with the zoom read earlier.
    EXPECT_EQ(450, width);
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing

/*
 * Checks that LOAD_FONT takes one reference per skin and font file from the process and gives it
 * back when the skin is unloaded, cleared or destroyed. The fixture writes numbered skin files
 * into a temporary folder that the widget may read, next to a real font and a broken one.
 * References are counted with the font API itself, by releasing them until none is left and adding
 * them again.
 */
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "skin/ui/CSkinFontFiles.h"
#include "system/CAllowedFolders.h"
#include "testsupport/CTempFolder.h"
#include "testsupport/CWatchedFifo.h"
#include "windowing/gdi/FontResources.h"

#include <filesystem>
#include <fstream>
#include <thread>

namespace Orvik::AppEngine::Testing
{
namespace
{
// The font has to be installed at this path: copy_file throws when it is absent, and the tests
// cannot run.
const char* const kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void WriteText(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before a skin reads it.
    std::ofstream(path) << text;
}
} // namespace

// Skins in an allowed folder that holds a copy of a font file; the number of
// references the process holds on the copy is read by releasing them.
class LoadFontTest : public SkinWidgetTest
{
protected:
    void SetUp() override
    {
        SkinWidgetTest::SetUp();
        std::filesystem::copy_file(kSystemFont, folder.File("face.ttf"));
        WriteText(folder.File("broken.ttf"), "not a font");
        // References belong to a path, so the tests must ask with the resolved one, which can
        // differ when the temporary folder lies behind a symbolic link.
        fontPath = System::ResolveRealPath(folder.File("face.ttf").c_str());
        System::CAllowedFolders folders;
        folders.AddReadFolder(folder.Path().c_str());
        widget->SetAllowedFolders(folders);
    }

    bool Load(CGUISkinWidget& skin, const std::string& body)
    {
        const std::string path = folder.File("skin" + std::to_string(++skins) + ".xml");
        WriteText(path, "<SKIN>" + body + "</SKIN>");
        return skin.LoadSkinFile(path.c_str(), 1.0);
    }
    // Releases every reference left on the file and answers how many there were.
    int ReleaseAll(const std::string& path)
    {
        int count = 0;
        while (wl::RemoveFontResource(path.c_str()) != 0)
            ++count;
        return count;
    }
    // How many references the process holds, leaving them held.
    int References(const std::string& path)
    {
        // Between the release and the adding back the process holds no reference, so this must not
        // run while another thread loads or releases the font. The thread test calls it after both
        // joins.
        const int count = ReleaseAll(path);
        for (int i = 0; i < count; ++i)
            wl::AddFontResource(path.c_str());
        return count;
    }

    TestSupport::CTempFolder folder;
    TestSupport::CTempFolder outside;
    std::string fontPath;
    int skins = 0;
};

TEST_F(LoadFontTest, AFontLoadedByTwoSkinsStaysWithTheOneThatKeepsIt)
{
    CGUISkinWidget other;
    other.SetReportBox(&box);
    System::CAllowedFolders folders;
    folders.AddReadFolder(folder.Path().c_str());
    other.SetAllowedFolders(folders);

    ASSERT_TRUE(Load(*widget, "<LOAD_FONT file='face.ttf'/>"));
    ASSERT_TRUE(Load(other, "<LOAD_FONT file='./face.ttf'/>"));
    // "face.ttf" and "./face.ttf" name the same file, so both skins' references are counted on one
    // path.
    EXPECT_EQ(References(fontPath), 2);

    widget->UnloadSkin();
    EXPECT_EQ(References(fontPath), 1) << "the other skin keeps its font";
    other.UnloadSkin();
    EXPECT_EQ(References(fontPath), 0);
}

TEST_F(LoadFontTest, OneReferencePerSkinAndFileTakenOnlyByLoadsThatWorked)
{
    ASSERT_TRUE(Load(*widget, "<LOAD_FONT file='face.ttf'/><LOAD_FONT file='face.ttf'/>"
                              "<LOAD_FONT file='broken.ttf' ignore_missing='true'/>"
                              "<LOAD_FONT file='gone.ttf' ignore_missing='true'/>"));
    // Two elements with the same file still make one reference. The broken and the absent font are
    // passed over because of ignore_missing, and the load succeeds.
    EXPECT_EQ(References(fontPath), 1);
    EXPECT_EQ(References(folder.File("broken.ttf")), 0);

    widget->UnloadSkin();
    EXPECT_EQ(References(fontPath), 0);
    ASSERT_TRUE(Load(*widget, "<LOAD_FONT file='face.ttf'/>"));
    EXPECT_EQ(References(fontPath), 1);
    widget.reset();
    EXPECT_EQ(References(fontPath), 0) << "destruction releases the font";
}

TEST_F(LoadFontTest, FailuresEndWithTheirMessage)
{
    struct Row
    {
        std::string body;
        bool loads;
        std::string message;
    };
    std::filesystem::copy_file(kSystemFont, outside.File("face.ttf"),
                               std::filesystem::copy_options::overwrite_existing);
    const std::string outsideFont = outside.File("face.ttf");
    // Opening a pipe for reading normally waits for a writer. The loader has to refuse it without
    // getting stuck, which the last check of the test confirms.
    const TestSupport::CWatchedFifo pipe(folder.File("pipe.ttf"));
    // ignore_missing takes effect for "true" but not for "1". A font outside the allowed folder
    // does not fail the skin: it loads with a warning and without the font.
    const Row rows[] = {
        {"<LOAD_FONT/>", false, "Cannot load font. \"file\" attribute missing."},
        {"<LOAD_FONT file='broken.ttf'/>", false, "Could not load font " + folder.File("broken.ttf")},
        {"<LOAD_FONT file='gone.ttf' ignore_missing='1'/>", false,
         "Could not load font " + folder.File("gone.ttf")},
        {"<LOAD_FONT file='gone.ttf' ignore_missing='true'/>", true, ""},
        {"<LOAD_FONT file='pipe.ttf'/>", false, "Could not load font " + pipe.Path()},
        {"<LOAD_FONT file='" + outsideFont + "'/>", true, "lies outside the folders the skin may read"},
    };
    for (const Row& row : rows)
    {
        box.errors.clear();
        box.warnings.clear();
        EXPECT_EQ(Load(*widget, row.body + "<WIDGET id='ok'/>"), row.loads) << row.body;
        const std::vector<std::string>& reports = row.loads ? box.warnings : box.errors;
        if (!row.message.empty())
        {
            ASSERT_EQ(reports.size(), 1U) << row.body;
            EXPECT_NE(reports[0].find(row.message), std::string::npos) << reports[0];
        }
        EXPECT_EQ(References(System::ResolveRealPath(outsideFont.c_str())), 0) << row.body;
        // The WIDGET after the font element shows the outcome: it exists when the load succeeds,
        // and a failed load leaves none behind.
        EXPECT_EQ(widget->GetSkinData().GetLightWidgetCount(), row.loads ? 1U : 0U) << row.body;
        widget->UnloadSkin();
    }
    EXPECT_FALSE(pipe.Blocked());
}

TEST_F(LoadFontTest, SkinsOnTwoThreadsTakeAndReleaseTheirOwnReferences)
{
    const auto run = [this]
    {
        TestSupport::CManualTimerProvider timers;
        TestSupport::CQueueThreadInvoker invoker;
        // Declared after the timers and the invoker it points to, so it is destroyed before them.
        CGUISkinData skin(&timers, &invoker, nullptr);
        for (int load = 0; load < 50; ++load)
        {
            // The second call finds the file already held by this skin and still answers true, so
            // the count stays at 1 and one Clear gives the reference back.
            EXPECT_TRUE(CSkinFontFiles::For(skin).Load(fontPath));
            EXPECT_TRUE(CSkinFontFiles::For(skin).Load(fontPath));
            EXPECT_EQ(CSkinFontFiles::For(skin).GetCount(), 1U);
            skin.Clear();
        }
    };
    std::thread first(run);
    std::thread second(run);
    first.join();
    second.join();
    EXPECT_EQ(References(fontPath), 0);
}
} // namespace Orvik::AppEngine::Testing

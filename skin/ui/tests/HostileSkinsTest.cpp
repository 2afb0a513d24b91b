#include "skin/ui/tests/HostileSkinShapes.h"
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "gui/OpenHandCursorImage.h"

#include "testsupport/CTempFolder.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace Orvik::AppEngine::Testing
{
namespace
{
void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// Ends the process when a case outlives its time: a hostile skin that hangs
// would otherwise hang the suite. The time is far above the slowest load of a
// row in the slowest tree on a busy machine: it only catches a hang.
class CWatchdog
{
public:
    CWatchdog(std::string name, std::chrono::seconds limit)
        : m_thread(
              [this, name = std::move(name), limit]
              {
                  std::unique_lock<std::mutex> lock(m_mutex);
                  if (!m_done.wait_for(lock, limit, [this] { return m_finished; }))
                  {
                      std::fprintf(stderr, "'%s' is still loading after %lld s\n", name.c_str(),
                                   static_cast<long long>(limit.count()));
                      std::abort();
                  }
              })
    {
    }
    CWatchdog(const CWatchdog&) = delete;
    CWatchdog& operator=(const CWatchdog&) = delete;
    ~CWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};
} // namespace

class HostileSkinsTest : public SkinWidgetTest
{
protected:
    static constexpr long kElementBound = 40000;

    void SetUp() override
    {
        SkinWidgetTest::SetUp();
        widget->GetFactory().GetElementsHandler().AddCustomTag(
            "COUNTED",
            [this](CSkinUIElementsHandler&, Containers::INamedAttributes&)
            {
                ++counted;
                return true;
            },
            nullptr);
        System::CAllowedFolders folders;
        folders.AddWriteFolder(allowed.Path().c_str());
        widget->SetAllowedFolders(folders);
        // The rows reach the element bound at 40,000 elements instead of a
        // million; the parser's own suite passes the product's bound.
        widget->GetFactory().GetElementsHandler().GetParser().SetElementBound(kElementBound);
    }

    // Writes the skin into the allowed folder and loads it from there.
    bool LoadFile(const std::string& skin)
    {
        const std::string path = allowed.File("skin.xml");
        Write(path, skin);
        return widget->LoadSkinFile(path.c_str(), 1.0);
    }
    bool Reported(const std::vector<std::string>& reports, const std::string& text) const
    {
        for (const std::string& report : reports)
        {
            if (report.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    TestSupport::CTempFolder allowed;
    TestSupport::CTempFolder outside;
    int counted = 0;
};

TEST_F(HostileSkinsTest, EachEndsWithTheLoadsErrorAndTheWidgetStaysUsable)
{
    struct Row
    {
        const char* name;
        std::function<std::string(const TestSupport::CTempFolder&, const TestSupport::CTempFolder&)> skin;
        int mostCounted;
    };
    const std::vector<Row> rows = {
        {"self-include",
         [](const TestSupport::CTempFolder& allowedFolder, const TestSupport::CTempFolder&)
         {
             Write(allowedFolder.File("self.xml"), "<A><COUNTED/><INCLUDE file='self.xml'/></A>");
             return std::string("<SKIN><INCLUDE file='self.xml'/></SKIN>");
         },
         64},
        {"include outside the allowed folders",
         [](const TestSupport::CTempFolder&, const TestSupport::CTempFolder& outsideFolder)
         {
             Write(outsideFolder.File("x.xml"), "<A><COUNTED/></A>");
             return "<SKIN><INCLUDE file='" + outsideFolder.File("x.xml") + "'/></SKIN>";
         },
         0},
        {"link leading out",
         [](const TestSupport::CTempFolder& allowedFolder, const TestSupport::CTempFolder& outsideFolder)
         {
             Write(outsideFolder.File("x.xml"), "<A><COUNTED/></A>");
             symlink(outsideFolder.File("x.xml").c_str(), allowedFolder.File("link.xml").c_str());
             return std::string("<SKIN><INCLUDE file='link.xml'/></SKIN>");
         },
         0},
        {"internal entity expansion",
         [](const TestSupport::CTempFolder&, const TestSupport::CTempFolder&)
         {
             std::string entities = "<!ENTITY e0 'xxxxxxxxxx'>";
             for (int i = 1; i < 10; ++i)
                 entities += "<!ENTITY e" + std::to_string(i) + " '" +
                             RepeatedText("&e" + std::to_string(i - 1) + ";", 10) + "'>";
             return "<!DOCTYPE SKIN [" + entities + "]><SKIN><COUNTED v='&e9;'/></SKIN>";
         },
         0},
        {"nested REPEATs",
         [](const TestSupport::CTempFolder&, const TestSupport::CTempFolder&)
         {
             return std::string(
                 "<SKIN><REPEAT count='65536'><REPEAT count='65536'><COUNTED/></REPEAT></REPEAT>"
                 "</SKIN>");
         },
         kElementBound},
        {"100,000 nested elements",
         [](const TestSupport::CTempFolder&, const TestSupport::CTempFolder&) {
             return "<SKIN>" + RepeatedText("<COUNTED>", 100000) + RepeatedText("</COUNTED>", 100000) +
                    "</SKIN>";
         },
         512},
        {"an unknown right-click action",
         [](const TestSupport::CTempFolder&, const TestSupport::CTempFolder&)
         { return std::string("<SKIN right_click_action='x'/>"); },
         0},
    };
    for (const Row& row : rows)
    {
        counted = 0;
        box.errors.clear();
        EXPECT_FALSE(LoadFile(row.skin(allowed, outside))) << row.name;
        EXPECT_LE(counted, row.mostCounted) << row.name;
        EXPECT_EQ(box.errors.size(), 1U) << row.name;
        EXPECT_EQ(widget->GetSkinData().GetLightWidgetCount(), 0U) << row.name;
        EXPECT_TRUE(LoadFile("<SKIN><WIDGET id='ok'/></SKIN>")) << row.name;
        EXPECT_EQ(widget->GetSkinData().GetLightWidgetCount(), 1U) << row.name;
        widget->UnloadSkin();
    }
}

// Each costly shape ends at its bound with one error naming it and its line,
// a short log, and a widget ready for the next load.
TEST_F(HostileSkinsTest, CostlyShapesEndAtTheirBounds)
{
    for (const CHostileSkinShape& row : MakeHostileSkinShapes(kElementBound))
    {
        SCOPED_TRACE(row.name);
        box.errors.clear();
        for (const auto& [name, text] : row.files)
        {
            if (text.find("<VARIABLE id='f'") == std::string::npos)
                ASSERT_LE(text.size(), 1024U) << name;
            Write(allowed.File(name), text);
        }
        bool loaded = false;
        {
            const CWatchdog watchdog(row.name, std::chrono::seconds(120));
            loaded = widget->LoadSkinFile(allowed.File("skin.xml").c_str(), 1.0);
        }
        EXPECT_EQ(loaded, row.loads);
        if (row.error.empty())
        {
            EXPECT_TRUE(box.errors.empty());
            EXPECT_EQ(widget->GetLightWidget()->GetSize().width, 32768);
        }
        else
        {
            ASSERT_EQ(box.errors.size(), 1U) << box.errors.front() << box.errors.back();
            const std::string& report = box.errors[0];
            EXPECT_NE(report.find(row.error), std::string::npos) << report;
            EXPECT_LE(std::count(report.begin(), report.end(), '\n'), 40) << report;
        }
        widget->UnloadSkin();
        EXPECT_TRUE(LoadFile("<SKIN><WIDGET id='ok'/></SKIN>"));
        EXPECT_EQ(widget->GetSkinData().GetLightWidgetCount(), 1U);
        widget->UnloadSkin();
    }
}

// Items give their worker models back when they go: a count that goes up
// and down keeps building all its items.
TEST_F(HostileSkinsTest, ACountMovedUpAndDownKeepsAllItsWorkerModels)
{
    Write(allowed.File("w.model"), "<MODEL><PARAM id='p'/></MODEL>");
    ASSERT_TRUE(LoadFile("<SKIN><EXPOSED_OBJECTS object_ids='c.count'/><COLLECTION id='c' count='0'>"
                         "<WORKER_MODEL src='w.model'/></COLLECTION></SKIN>"));
    // The skin runs: the items a count change removes go once the model's
    // thread is back.
    Attach();
    DataModel::ICaptureParam* count = Param("c.count");
    ASSERT_NE(count, nullptr);
    for (int round = 0; round < 20; ++round)
    {
        count->SetValue(8.0);
        EXPECT_EQ(count->GetValue(), 8.0) << "round " << round;
        wl::headless::Pump();
        count->SetValue(0.0);
        wl::headless::Pump();
    }
    count->SetValue(8.0);
    EXPECT_EQ(count->GetValue(), 8.0);
    EXPECT_TRUE(box.errors.empty()) << box.errors.front();
}

TEST_F(HostileSkinsTest, HugeSizesAreBounded)
{
    ASSERT_TRUE(
        LoadFile("<SKIN width='1e12' height='1e300'><WIDGET id='w' width='1e12' height='-1e12'/></SKIN>"));
    EXPECT_EQ(widget->GetLightWidget()->GetSize().width, 32768);
    EXPECT_EQ(widget->GetLightWidget()->GetSize().height, 32768);
}

TEST_F(HostileSkinsTest, CursorFilesAreReadOnlyFromTheAllowedFolders)
{
    const auto image = GUI::MakeOpenHandCursorImage();
    const std::string cursor(image.begin(), image.end());
    Write(outside.File("hand.cur"), cursor);
    Write(allowed.File("hand.cur"), cursor);
    Write(allowed.File("bad.cur"), "not a cursor");
    ASSERT_TRUE(LoadFile("<SKIN show_warnings='true'><WIDGET id='a' cursor='" + outside.File("hand.cur") +
                         "'/><WIDGET id='b' cursor='system::hand'/><WIDGET id='c' cursor='system::Hand'/>"
                         "<WIDGET id='d' cursor='hand.cur'/><WIDGET id='e' cursor='bad.cur'/></SKIN>"));
    EXPECT_TRUE(Reported(box.warnings, "'" + outside.File("hand.cur") + "': could not load cursor."));
    EXPECT_TRUE(Reported(box.warnings, "'Hand': unknown system cursor."));
    EXPECT_TRUE(Reported(box.warnings, "'" + allowed.File("bad.cur") + "': could not load cursor."));
    EXPECT_FALSE(Reported(box.warnings, "'hand'"));
    EXPECT_FALSE(Reported(box.warnings, "'" + allowed.File("hand.cur") + "'"));
}

TEST_F(HostileSkinsTest, LoadReportIsWrittenOnlyWhereWritingIsAllowed)
{
    ASSERT_EQ(symlink(outside.Path().c_str(), allowed.File("out").c_str()), 0);
    struct Row
    {
        std::string path;
        bool written;
    };
    const Row rows[] = {
        {allowed.File("report.txt"), true},
        {allowed.File("out/report.txt"), false},
        {outside.File("report.txt"), false},
    };
    for (const Row& row : rows)
    {
        box.warnings.clear();
        ASSERT_TRUE(LoadFile("<SKIN log_file_path='" + row.path + "'/>"));
        EXPECT_EQ(std::filesystem::exists(row.path), row.written) << row.path;
        EXPECT_EQ(std::filesystem::exists(outside.File("report.txt")), false) << row.path;
        widget->UnloadSkin();
    }
}
} // namespace Orvik::AppEngine::Testing

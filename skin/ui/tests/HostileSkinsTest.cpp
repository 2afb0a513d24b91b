/*
 * Loads skins made to exhaust memory, time or nesting, or to reach files outside the allowed
 * folder, and checks how far each load gets and what it reports. The fixture gives the widget a
 * single writable temporary folder, lowers the element bound and counts COUNTED elements, so a
 * test can tell where a parse stopped. A test writes its files there, loads the skin, reads the
 * messages collected in box and, where it has rows, unloads before the next one. Several tests
 * then load a plain skin to show that the widget still works.
 */
#include "skin/ui/tests/HostileSkinShapes.h"
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "datamodel/ICollection.h"
#include "gui/OpenHandCursorImage.h"
#include "skin/parser/skinmodel/FindTypedObject.h"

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
    // The temporary stream is closed at the end of the statement, so the whole text is in the file
    // before a load opens it. An existing file is replaced, which lets the rows reuse names such
    // as skin.xml.
    std::ofstream(path) << text;
}

// Ends the process when a case outlives its time: a hostile skin that hangs
// would otherwise hang the suite. The time is far above the slowest load of a
// row in the slowest tree on a busy machine: it only catches a hang.
class CWatchdog
{
public:
    // The thread starts in the initializer and owns its copy of the name, so the caller's string
    // need not outlive it.
    CWatchdog(std::string name, std::chrono::seconds limit)
        : m_thread(
              [this, name = std::move(name), limit]
              {
                  std::unique_lock<std::mutex> lock(m_mutex);
                  // The predicate is checked before the wait and after each wake-up, so an early
                  // finish is not lost and a spurious wake-up does not end the wait. False means
                  // that the limit passed with m_finished still unset.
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
            // Set under the mutex, the flag cannot change between the waiter's test and its sleep.
            // The lock must be released before the join, because the waiter needs the mutex to
            // wake and return.
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        // Destroying a std::thread that is still joinable calls std::terminate, and the lambda
        // uses the members until it returns.
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    // Declared last: members are constructed in this order, and the thread uses the mutex, the
    // condition and the flag as soon as it starts.
    std::thread m_thread;
};
} // namespace

class HostileSkinsTest : public SkinWidgetTest
{
protected:
    // At 40,000 the shapes get collection items of 12,000 elements (40000 * 3 / 10000 thousands)
    // and sub-skins of 18,000 (40000 * 45 / 100000): each below the bound alone, past it together.
    static constexpr long kElementBound = 40000;

    void SetUp() override
    {
        SkinWidgetTest::SetUp();
        // Each COUNTED element raises the counter and is accepted, so counted tells how many were
        // processed before a load stopped. Tests that read it reset it for each row.
        widget->GetFactory().GetElementsHandler().AddCustomTag(
            "COUNTED",
            [this](CSkinUIElementsHandler&, Containers::INamedAttributes&)
            {
                ++counted;
                return true;
            },
            nullptr);
        // Only this folder is listed; outside exists on disk but is left off the list.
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

// Each row's load must fail with one error and no light widget; the plain skin after it must then
// give one on the same widget object.
TEST_F(HostileSkinsTest, EachEndsWithTheLoadsErrorAndTheWidgetStaysUsable)
{
    struct Row
    {
        const char* name;
        // Writes the row's helper files into the two folders and returns the text for skin.xml. It
        // runs inside the loop, just before the load that needs the files.
        std::function<std::string(const TestSupport::CTempFolder&, const TestSupport::CTempFolder&)> skin;
        // An upper limit, not the exact count.
        int mostCounted;
    };
    const std::vector<Row> rows = {
        {"self-include",
         [](const TestSupport::CTempFolder& allowedFolder, const TestSupport::CTempFolder&)
         {
             // COUNTED stands before the INCLUDE, so every level adds one before it opens the file
             // again and the count follows the include depth, at most 64.
             Write(allowedFolder.File("self.xml"), "<A><COUNTED/><INCLUDE file='self.xml'/></A>");
             return std::string("<SKIN><INCLUDE file='self.xml'/></SKIN>");
         },
         64},
        {"include outside the allowed folders",
         [](const TestSupport::CTempFolder&, const TestSupport::CTempFolder& outsideFolder)
         {
             // The file is well formed and holds a COUNTED, so processing it would raise the count
             // above the row's 0.
             Write(outsideFolder.File("x.xml"), "<A><COUNTED/></A>");
             return "<SKIN><INCLUDE file='" + outsideFolder.File("x.xml") + "'/></SKIN>";
         },
         0},
        {"link leading out",
         [](const TestSupport::CTempFolder& allowedFolder, const TestSupport::CTempFolder& outsideFolder)
         {
             Write(outsideFolder.File("x.xml"), "<A><COUNTED/></A>");
             // The link's own path lies in the allowed folder and only its target is outside, so a
             // check of the path's text alone would let it through.
             symlink(outsideFolder.File("x.xml").c_str(), allowedFolder.File("link.xml").c_str());
             return std::string("<SKIN><INCLUDE file='link.xml'/></SKIN>");
         },
         0},
        {"internal entity expansion",
         [](const TestSupport::CTempFolder&, const TestSupport::CTempFolder&)
         {
             // e0 is 10 characters and each later entity repeats the one before ten times: e1 is
             // 100, e2 is 1,000, and e9 would be 10^10 characters, from a document of under 1 KB.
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
             // 65536 * 65536 is about 4.3 billion elements, so the load has to stop while the
             // REPEATs expand.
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
    // The shapes take the bound that SetUp gave the parser, since their sizes and the number in
    // the expected error follow from it. Under this lowered bound the last shape gets 40000 / 2200
    // = 18 submenus: 18,000 items, over the menu tree's 16384.
    for (const CHostileSkinShape& row : MakeHostileSkinShapes(kElementBound))
    {
        SCOPED_TRACE(row.name);
        box.errors.clear();
        for (const auto& [name, text] : row.files)
        {
            // Files that declare the variable f carry a 60 KB formula, so the 1 KB limit is
            // checked on the others only.
            if (text.find("<VARIABLE id='f'") == std::string::npos)
                ASSERT_LE(text.size(), 1024U) << name;
            Write(allowed.File(name), text);
        }
        bool loaded = false;
        {
            // The inner block ends the watchdog right after the load, so its two minutes cover the
            // load and not the checks.
            const CWatchdog watchdog(row.name, std::chrono::seconds(120));
            loaded = widget->LoadSkinFile(allowed.File("skin.xml").c_str(), 1.0);
        }
        EXPECT_EQ(loaded, row.loads);
        // The one shape without an error is the ROW whose widths sum past the int range; its width
        // is held at 32768.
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

// Items give their worker models back as they are taken out, before they
// are deleted: a count that goes up and down keeps building all its items,
// also within one event, where no removed item is deleted yet.
TEST_F(HostileSkinsTest, ACountMovedUpAndDownKeepsAllItsWorkerModels)
{
    struct Row
    {
        const char* name;
        int count;
        bool pumped;
    };
    const Row rows[] = {
        {"from 0, the events pumped between", 0, true},
        {"from 8 at load, within one event", 8, false},
    };
    Write(allowed.File("w.model"), "<MODEL><PARAM id='p'/></MODEL>");
    // The skin runs: the items a count change removes go once the model's
    // thread is back.
    Attach();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        box.errors.clear();
        ASSERT_TRUE(LoadFile("<SKIN><EXPOSED_OBJECTS object_ids='c.count'/><COLLECTION id='c' count='" +
                             std::to_string(row.count) +
                             "'><WORKER_MODEL src='w.model'/></COLLECTION></SKIN>"));
        DataModel::ICaptureParam* count = Param("c.count");
        ASSERT_NE(count, nullptr);
        // Twenty rounds of eight ask for 160 worker models, while a skin may run 64: if removed
        // items kept theirs, the ninth round at the latest would fail.
        for (int round = 0; round < 20; ++round)
        {
            count->SetValue(0.0);
            // Without the pump both writes fall within one event, so new items are built while the
            // removed ones still exist.
            if (row.pumped)
                wl::headless::Pump();
            count->SetValue(8.0);
            EXPECT_EQ(count->GetValue(), 8.0) << "round " << round;
            if (row.pumped)
                wl::headless::Pump();
        }
        EXPECT_EQ(count->GetValue(), 8.0);
        auto* collection = FindTypedObject<DataModel::ICollection>(
            *widget->GetSkinData().GetModel().GetObjectsDictionary(), "c", nullptr, "");
        ASSERT_NE(collection, nullptr);
        for (int k = 0; k < 8; ++k)
            EXPECT_NE(collection->GetItem(k), nullptr) << k;
        EXPECT_TRUE(box.errors.empty()) << box.errors.front();
        widget->UnloadSkin();
        wl::headless::Pump();
    }
}

// An item that writes its own collection's count while it is built: the
// count it wrote is applied once its build is over, in one more pass, up to
// the collection's bound; every item is built once.
TEST_F(HostileSkinsTest, AnItemWritingItsOwnCollectionsCountIsAppliedAfterItsBuild)
{
    constexpr int kItemBound = 64;
    struct Row
    {
        const char* count;
        int items;
    };
    // The text becomes the default of a parameter that each item links to c.count. With $next$
    // item 0 asks for 2, item 1 for 3 and item k for k + 2, so the collection grows by one per
    // pass until 64 stops it.
    const Row rows[] = {
        {"2", 2},
        {"4096", kItemBound},
        // Each item asks for one more: a pass per item.
        {"$next$", kItemBound},
        // The first item empties its collection while it is built.
        {"$item_index$", 0},
    };
    widget->GetFactory().GetElementsHandler().GetModelFactory().SetCollectionItemBound(kItemBound);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.count);
        counted = 0;
        box.errors.clear();
        // max='99999' lets 4096 through the parameter unclipped, so it is the item bound that cuts
        // it to 64.
        ASSERT_TRUE(LoadFile(std::string("<SKIN><COLLECTION id='c' count='1'><COUNTED/>"
                                         "<LOCAL_VARIABLE id='next' formula='$item_index$+2'/><PARAM "
                                         "id='$item_id$.p' default='") +
                             row.count +
                             "' max='99999'/><PARAM_LINK from='$item_id$.p' to='c.count'/>"
                             "</COLLECTION></SKIN>"));
        EXPECT_TRUE(box.errors.empty()) << box.errors.front();
        DataModel::ICaptureParam* count = Param("c.count");
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->GetValue(), row.items);
        auto* collection = FindTypedObject<DataModel::ICollection>(
            *widget->GetSkinData().GetModel().GetObjectsDictionary(), "c", nullptr, "");
        ASSERT_NE(collection, nullptr);
        for (int k = 0; k < row.items; ++k)
            EXPECT_NE(collection->GetItem(k), nullptr) << k;
        // One past the last item. For the row that ends empty this is index 0, the item that was
        // built and then dropped, so counted is still 2 there.
        EXPECT_EQ(collection->GetItem(row.items), nullptr);
        // The template item, then each item built once.
        EXPECT_EQ(counted, 1 + std::max(row.items, 1));
        widget->UnloadSkin();
        EXPECT_TRUE(LoadFile("<SKIN><WIDGET id='ok'/></SKIN>"));
        EXPECT_EQ(widget->GetSkinData().GetLightWidgetCount(), 1U);
        widget->UnloadSkin();
    }
}

// A sub-skin whose elements do not fit in what the load has left is left
// out, with one error, and the skin kept; the others load. A sub-skin's
// elements count once against the load, not again for its own pre-parse.
TEST_F(HostileSkinsTest, SubSkinsPastTheElementBoundAreLeftOutAndCountOnce)
{
    struct Row
    {
        const char* name;
        int subSkins;
        // The share of the element bound that each takes in one pass.
        long percent;
        std::size_t loaded;
    };
    // At 60% the file has 40000 * 60 / 200000 = 12 thousand elements, which take 24,000 of the
    // bound; counted twice they would take 48,000 and be left out. At 30% each sub-skin takes
    // 12,000, so three fit in 40,000 and the fourth does not.
    const Row rows[] = {
        {"one of 60% of the bound", 1, 60, 1},
        {"four of 30% of the bound", 4, 30, 3},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        box.errors.clear();
        // Each element of these REPEATs takes two of the bound.
        Write(allowed.File("s.xml"), "<SKIN><REPEAT count='" +
                                         std::to_string(kElementBound * row.percent / 200000) +
                                         "'><REPEAT count='1000'><A/></REPEAT></REPEAT></SKIN>");
        ASSERT_TRUE(LoadFile("<SKIN><REPEAT count='" + std::to_string(row.subSkins) +
                             "'><SKML_WIDGET src='s.xml'/></REPEAT></SKIN>"));
        std::size_t loaded = 0;
        for (const CGUISubSkinLightWidget* skin : SubSkins(*widget->GetLightWidget()))
            loaded += skin->IsContentLoaded() ? 1 : 0;
        EXPECT_EQ(loaded, row.loaded);
        const bool leftOut = loaded < static_cast<std::size_t>(row.subSkins);
        ASSERT_EQ(box.errors.size(), leftOut ? 1U : 0U);
        if (leftOut)
        {
            EXPECT_NE(box.errors[0].find("more than " + std::to_string(kElementBound) + " elements"),
                      std::string::npos)
                << box.errors[0];
        }
        widget->UnloadSkin();
        EXPECT_TRUE(LoadFile("<SKIN><WIDGET id='ok'/></SKIN>"));
        widget->UnloadSkin();
    }
}

// The sizes are far past the int range and have to be limited before they become integers, as
// converting such a double to int is undefined. The child's negative height must not fail the load
// either.
TEST_F(HostileSkinsTest, HugeSizesAreBounded)
{
    ASSERT_TRUE(
        LoadFile("<SKIN width='1e12' height='1e300'><WIDGET id='w' width='1e12' height='-1e12'/></SKIN>"));
    EXPECT_EQ(widget->GetLightWidget()->GetSize().width, 32768);
    EXPECT_EQ(widget->GetLightWidget()->GetSize().height, 32768);
}

TEST_F(HostileSkinsTest, CursorFilesAreReadOnlyFromTheAllowedFolders)
{
    // The same bytes go to both folders, so the folder alone decides which of the two files loads.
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
    // Asserted because the out/report.txt row would pass without the link too, as its folder would
    // not exist.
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
        // Both refused paths end at this one file, so it must not exist after any row.
        EXPECT_EQ(std::filesystem::exists(outside.File("report.txt")), false) << row.path;
        widget->UnloadSkin();
    }
}
} // namespace Orvik::AppEngine::Testing

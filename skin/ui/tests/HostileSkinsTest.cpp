#include "skin/ui/tests/SkinWidgetFixture.h"

#include "gui/OpenHandCursorImage.h"

#include "testsupport/CTempFolder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace Orvik::AppEngine::Testing
{
namespace
{
std::string Repeated(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}
} // namespace

class HostileSkinsTest : public SkinWidgetTest
{
protected:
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
                             Repeated("&e" + std::to_string(i - 1) + ";", 10) + "'>";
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
         1000000},
        {"100,000 nested elements",
         [](const TestSupport::CTempFolder&, const TestSupport::CTempFolder&)
         { return "<SKIN>" + Repeated("<COUNTED>", 100000) + Repeated("</COUNTED>", 100000) + "</SKIN>"; },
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

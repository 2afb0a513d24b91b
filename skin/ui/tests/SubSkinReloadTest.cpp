/*
 * Changes the source of a nested skin while the outer skin stays loaded, and checks when the
 * content is rebuilt, what it keeps and what happens if loading fails. The tests write to the
 * exposed objects of element "s" and look for "p" or "q" in the nested model to see which file is
 * in use. Without a window a reload happens within the call that changes the source. Once the skin
 * is running, it waits for the window's messages, so Pump has to come before the check.
 */
#include "skin/ui/CGUISubSkinLightWidget.h"
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "testsupport/CTempFolder.h"

#include <filesystem>
#include <fstream>

namespace Orvik::AppEngine::Testing
{
class SubSkinReloadTest : public SkinWidgetTest
{
protected:
    void SetUp() override
    {
        SkinWidgetTest::SetUp();
        System::CAllowedFolders folders;
        folders.AddReadFolder(folder.Path().c_str());
        widget->SetAllowedFolders(folders);
        // The folder must exist because a test reaches inner.xml through "sub/../inner.xml".
        std::filesystem::create_directory(folder.File("sub"));
        std::ofstream(folder.File("inner.xml")) << "<SKIN><PARAM id='p' persistent='1' max='10'/></SKIN>";
        std::ofstream(folder.File("other.xml")) << "<SKIN><PARAM id='q' persistent='1'/></SKIN>";
    }

    bool Load(const std::string& attributes)
    {
        const std::string path = folder.File("main.xml");
        // The exposed ids are the ones the tests look up in the outer model. The attributes given
        // by the caller complete the nested element.
        std::ofstream(path)
            << "<SKIN><EXPOSED_OBJECTS object_ids='s.src;s.innerSKML;s.load_enabled;s.loaded'/>"
               "<SKML_WIDGET id='s' "
            << attributes << "/></SKIN>";
        const bool loaded = widget->LoadSkinFile(path.c_str(), 1.0);
        // Each load builds a new tree, so the pointer is looked up again. It is null if no nested
        // skin was created, which Load does not treat as a failure.
        skin = Nested(*widget->GetLightWidget());
        return loaded;
    }
    static CGUISubSkinLightWidget* Nested(GUI::ILightWidget& widget)
    {
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(widget.CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            if (auto* found = dynamic_cast<CGUISubSkinLightWidget*>(children->GetValue()))
                return found;
            if (auto* found = Nested(*children->GetValue()))
                return found;
        }
        return nullptr;
    }
    DataModel::ICaptureString* String(const char* id)
    {
        return widget->GetSkinData().GetModel().GetObjectsDictionary()->GetString(id, false);
    }
    Runtime::IDynamicObject* NestedObject(const char* id)
    {
        return skin->GetSkinUI().GetModel().GetObjectsDictionary()->Find(id);
    }

    TestSupport::CTempFolder folder;
    CGUISubSkinLightWidget* skin = nullptr;
};

TEST_F(SubSkinReloadTest, AnotherSpellingOfTheSamePathDoesNotReload)
{
    ASSERT_TRUE(Load("src='inner.xml'"));
    ASSERT_NE(skin, nullptr);
    Runtime::IDynamicObject* before = NestedObject("p");
    ASSERT_NE(before, nullptr);
    ASSERT_NE(String("s.src"), nullptr);
    String("s.src")->SetValue("sub/../inner.xml");
    // The same object at the same address means that the content was not rebuilt. Comparing values
    // alone could not show this, since a reload may restore them.
    EXPECT_EQ(NestedObject("p"), before);
    String("s.src")->SetValue("other.xml");
    EXPECT_EQ(NestedObject("p"), nullptr);
    EXPECT_NE(NestedObject("q"), nullptr);
}

TEST_F(SubSkinReloadTest, SourceThenTextSwitchesTheKindAndKeepsSameNamedValues)
{
    ASSERT_TRUE(Load("src='inner.xml'"));
    skin->GetSkinUI().GetModel().GetObjectsDictionary()->GetParam("p", false)->SetValue(6.0);
    ASSERT_NE(String("s.innerSKML"), nullptr);
    String("s.innerSKML")->SetValue("<SKIN><PARAM id='p' persistent='1' max='10'/></SKIN>");
    // Text and file exclude each other, so setting the text empties the file source.
    EXPECT_STREQ(String("s.src")->GetValue(), "");
    ASSERT_NE(NestedObject("p"), nullptr);
    // The new text declares its own "p", and the 6 set under the file's skin is carried over to it
    // by name.
    EXPECT_DOUBLE_EQ(skin->GetSkinUI().GetModel().GetObjectsDictionary()->GetParam("p", false)->GetValue(),
                     6.0);
}

TEST_F(SubSkinReloadTest, LoadsWaitUntilEnabled)
{
    ASSERT_TRUE(Load("src='inner.xml' load_enabled='0'"));
    // While loading is disabled the element has no nested skin in the tree at all, so the search
    // has to be repeated after enabling it.
    EXPECT_EQ(skin, nullptr);
    DataModel::ICaptureParam* enabled =
        widget->GetSkinData().GetModel().GetObjectsDictionary()->GetParam("s.load_enabled", false);
    ASSERT_NE(enabled, nullptr);
    enabled->SetValue(1.0);
    skin = Nested(*widget->GetLightWidget());
    ASSERT_NE(skin, nullptr);
    EXPECT_NE(NestedObject("p"), nullptr);
}

TEST_F(SubSkinReloadTest, ReloadsOfARunningSkinArriveOnTheWindowThread)
{
    ASSERT_TRUE(Load("src='inner.xml'"));
    Attach();
    ASSERT_TRUE(skin->IsLoaded());
    String("s.src")->SetValue("other.xml");
    // Right after the change the old content is still in place, as the reload is only queued. The
    // switch from "p" to "q" shows after Pump.
    EXPECT_NE(NestedObject("p"), nullptr);
    wl::headless::Pump();
    EXPECT_EQ(NestedObject("p"), nullptr);
    EXPECT_NE(NestedObject("q"), nullptr);
    // A reload still queued when the skin goes runs nothing.
    String("s.src")->SetValue("inner.xml");
    // The queued reload refers to a nested skin that this call removes, so the following Pump must
    // not run it.
    widget->UnloadSkin();
    wl::headless::Pump();
}

TEST_F(SubSkinReloadTest, FailedLoadsFallBackToTheDefaultSource)
{
    // The closing SKIN tag is left out, which makes the file fail to parse.
    std::ofstream(folder.File("bad.xml")) << "<SKIN><PARAM id='bad'/>";
    struct Row
    {
        // Extra attributes for the element, the object to change and its new value, then whether
        // inner.xml is loaded again and how many errors are reported.
        const char* attributes;
        const char* object;
        const char* value;
        bool fallsBack;
        std::size_t reports;
    };
    // A failing file falls back to the default source without being asked. Failing text does so
    // only with fallback_to_default, and otherwise leaves the nested skin empty. A successful
    // fallback does not take back the report of the first failure.
    const Row rows[] = {
        // A missing file has no report of its own; its fallback succeeds.
        {"", "s.src", "missing.xml", true, 0},
        {"", "s.src", "bad.xml", true, 1},
        {"", "s.innerSKML", "<SKIN><PARAM id='t'/>", false, 1},
        {"fallback_to_default='true'", "s.innerSKML", "<SKIN><PARAM id='t'/>", true, 1},
    };
    for (const Row& row : rows)
    {
        ASSERT_TRUE(Load(std::string("src='inner.xml' ") + row.attributes)) << row.value;
        // Only reports from the change below are to be counted, not those of the initial load.
        box.errors.clear();
        String(row.object)->SetValue(row.value);
        EXPECT_EQ(NestedObject("p") != nullptr, row.fallsBack) << row.value;
        EXPECT_EQ(skin->IsContentLoaded(), row.fallsBack) << row.value;
        EXPECT_EQ(NestedObject("bad"), nullptr) << row.value;
        EXPECT_EQ(box.errors.size(), row.reports) << row.value;
        widget->UnloadSkin();
    }
}

TEST_F(SubSkinReloadTest, MissingFileWithAFailingFallbackReportsTheFallback)
{
    ASSERT_TRUE(Load("src='inner.xml'"));
    // The default file is broken only after it has been loaded once, so the start succeeds and the
    // later fallback to it fails.
    std::ofstream(folder.File("inner.xml")) << "<SKIN><PARAM id='p'/>";
    box.errors.clear();
    String("s.src")->SetValue("missing.xml");
    EXPECT_FALSE(skin->IsContentLoaded());
    // The single report names inner.xml, the file that failed last, and not the missing one that
    // started the fallback.
    ASSERT_EQ(box.errors.size(), 1U);
    EXPECT_NE(box.errors[0].find("inner.xml"), std::string::npos);
}

TEST_F(SubSkinReloadTest, NestedModelFollowsTheEnclosingModelsEnabledState)
{
    ASSERT_TRUE(Load("src='inner.xml'"));
    ISkinModel& enclosing = widget->GetSkinData().GetModel();
    ISkinModel& nested = skin->GetSkinUI().GetModel();
    // The model is switched off and on again, so the nested one has to follow in both directions.
    for (const bool enabled : {true, false, true})
    {
        enclosing.SetEnabled(enabled);
        EXPECT_EQ(nested.IsEnabled(), enabled);
    }
    // The nested skin goes with the unload, so its model reference must not be used from here on.
    // The enclosing model remains and must no longer try to reach the nested one.
    widget->UnloadSkin();
    EXPECT_NO_FATAL_FAILURE(enclosing.SetEnabled(false));
}
} // namespace Orvik::AppEngine::Testing

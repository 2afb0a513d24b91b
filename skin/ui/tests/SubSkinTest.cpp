/*
 * Loads skins whose SKML_WIDGET and SKML_WINDOW elements hold further skins, and checks what those
 * nested skins may see, read and build. The tests write skin files into the allowed folder, load
 * the main one into the fixture's widget, and then inspect the sub-skins that SubSkins collects,
 * the objects in their dictionaries and the errors in the report box. Nested files must stay
 * within the allowed folders, and nesting depth and the number of sub-skins are bounded. A load
 * that fails must leave no sub-skins behind and a widget that can load the next skin.
 */
#include "skin/ui/CGUISubSkinLightWidget.h"
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "testsupport/CTempFolder.h"
#include "testsupport/CWatchedFifo.h"

#include <filesystem>
#include <fstream>

namespace Orvik::AppEngine::Testing
{
class SubSkinTest : public SkinFilesTest
{
protected:
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = allowed.File(name);
        // The stream is a temporary that closes at the end of this statement, so the text is
        // complete on disk before the loader opens the path.
        std::ofstream(path) << text;
        return path;
    }
    bool LoadFile(const std::string& name, const std::string& text)
    {
        return widget->LoadSkinFile(Write(name, text).c_str(), 1.0);
    }
    Runtime::IDynamicObject* Find(ISkinUI& skin, const char* name)
    {
        return skin.GetModel().GetObjectsDictionary()->Find(name);
    }
};

TEST_F(SubSkinTest, SourceFileWinsOverTextAndTheNestedSkinSeesReferencedObjects)
{
    // The list names an object of the nested skin itself, one of the enclosing skin through that
    // skin's id 'main', and 'alive', which the nested skin has as an object of its own.
    Write("inner.xml", "<SKIN><PARAM id='own'/><EXPOSED_OBJECTS object_ids='own;main.gain;alive'/></SKIN>");
    // Widget 'a' has both a file and inline text. The parameter 'text' exists only in the inline
    // one, so its absence from the first sub-skin shows that the file won. Widget 'b' shows that
    // the same kind of inline text does load when there is no src.
    ASSERT_TRUE(LoadFile("main.xml", "<SKIN id='main'><PARAM id='gain'/><PARAM id='other'/>"
                                     "<SKML_WIDGET id='a' width='50' height='40' src='inner.xml' "
                                     "innerSKML='&lt;SKIN&gt;&lt;PARAM id=\"text\"/&gt;&lt;/SKIN&gt;'/>"
                                     "<SKML_WIDGET id='b' innerSKML='&lt;SKIN&gt;&lt;PARAM id=\"text\" "
                                     "persistent=\"1\"/&gt;&lt;/SKIN&gt;'/>"
                                     "</SKIN>"));
    const std::vector<CGUISubSkinLightWidget*> skins = SubSkins(*widget->GetLightWidget());
    ASSERT_EQ(skins.size(), 2U);
    ISkinUI& first = skins[0]->GetSkinUI();
    EXPECT_NE(Find(first, "own"), nullptr);
    EXPECT_EQ(Find(first, "text"), nullptr);
    // Comparing pointers proves that the nested skin reaches the very object of the enclosing
    // skin. 'main.other' exists there too but is not listed in object_ids, so it stays unknown.
    EXPECT_EQ(Find(first, "main.gain"), Find(widget->GetSkinData(), "gain"));
    EXPECT_EQ(Find(first, "main.other"), nullptr);
    ASSERT_NE(Find(first, "alive"), nullptr);
    EXPECT_NE(Find(first, "alive"), Find(widget->GetSkinData(), "alive"));
    EXPECT_EQ(skins[0]->GetSize().width, 50);
    EXPECT_NE(Find(skins[1]->GetSkinUI(), "text"), nullptr);
    EXPECT_TRUE(skins[0]->IsContentLoaded());
}

TEST_F(SubSkinTest, RunningFollowsTheEnclosingSkin)
{
    ASSERT_TRUE(LoadFile("main.xml", "<SKIN><SKML_WIDGET innerSKML='&lt;SKIN/&gt;'/></SKIN>"));
    const std::vector<CGUISubSkinLightWidget*> skins = SubSkins(*widget->GetLightWidget());
    ASSERT_EQ(skins.size(), 1U);
    // Loading builds the sub-skin but does not start it. It counts as loaded only once the
    // enclosing widget is attached.
    EXPECT_FALSE(skins[0]->IsLoaded());
    Attach();
    EXPECT_TRUE(skins[0]->IsLoaded());
    widget->UnloadSkin();
    // The list is collected afresh because the pointers in skins belong to the skin that was just
    // unloaded.
    EXPECT_TRUE(SubSkins(*widget->GetLightWidget()).empty());
}

TEST_F(SubSkinTest, SelfIncludingSubSkinsStopAtTheNestingBound)
{
    struct Row
    {
        const char* name;
        const char* skin;
    };
    // The first row includes its own file. The second does the same without a file: the variable's
    // value holds an element whose innerSKML is again that variable, so each expansion yields one
    // more nested skin.
    const Row rows[] = {
        {"self.xml", "<SKIN><SKML_WIDGET src='self.xml'/></SKIN>"},
        {"text.xml",
         "<SKIN><VARIABLE id='me' value='&lt;SKIN&gt;&lt;SKML_WIDGET innerSKML=\"$me$\"/&gt;&lt;/SKIN&gt;'/>"
         "<SKML_WIDGET innerSKML='$me$'/></SKIN>"},
    };
    for (const Row& row : rows)
    {
        // The box gathers errors over several loads, so it is emptied to keep one row's message
        // from satisfying the next.
        box.errors.clear();
        EXPECT_FALSE(LoadFile(row.name, row.skin)) << row.name;
        bool bounded = false;
        for (const std::string& error : box.errors)
            bounded = bounded || error.find("sub-skins nest deeper than 8 levels") != std::string::npos;
        EXPECT_TRUE(bounded) << row.name;
        EXPECT_TRUE(SubSkins(*widget->GetLightWidget()).empty()) << row.name;
        // A plain nested skin must load right after the failure, which shows that the nesting
        // depth was wound back.
        EXPECT_TRUE(LoadFile("plain.xml", "<SKIN><SKML_WIDGET innerSKML='&lt;SKIN/&gt;'/></SKIN>"))
            << row.name;
        widget->UnloadSkin();
    }
}

TEST_F(SubSkinTest, SubSkinOutsideTheAllowedFoldersIsNotRead)
{
    const std::string path = outside.File("x.xml");
    std::ofstream(path) << "<SKIN><PARAM id='leaked'/></SKIN>";
    box.errors.clear();
    EXPECT_FALSE(LoadFile("main.xml", "<SKIN><SKML_WIDGET src='" + path + "'/></SKIN>"));
    bool reported = false;
    // The message has to carry the refused path, so that the skin's writer can tell which element
    // was meant.
    for (const std::string& error : box.errors)
        reported = reported || error.find("'" + path + "': the sub-skin may not be read from there.") !=
                                   std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(SubSkinTest, ASubSkinThatIsANamedPipeIsNotRead)
{
    // The pipe lies inside the allowed folder, so its place cannot be the ground for refusal; its
    // kind must be. Opening a pipe for reading normally waits for a writer and could hang the
    // load.
    const TestSupport::CWatchedFifo pipe(allowed.File("pipe.xml"));
    box.errors.clear();
    EXPECT_FALSE(LoadFile("main.xml", "<SKIN><SKML_WIDGET src='pipe.xml'/></SKIN>"));
    EXPECT_FALSE(box.errors.empty());
    EXPECT_TRUE(SubSkins(*widget->GetLightWidget()).empty());
    EXPECT_FALSE(pipe.Blocked());
}

TEST_F(SubSkinTest, PreParseTakesOverWhatTheNestedSkinRefersTo)
{
    // One reference goes through the enclosing skin's id and the other does without it. Both must
    // end up as plain names in the enclosing skin: 'main.w.opacity' is published as 'w.opacity'.
    // 'w.focus' is not referred to and so is not published.
    const char* const nested =
        "&lt;SKIN&gt;&lt;EXPOSED_OBJECTS object_ids=&quot;main.w.opacity;w.enabled&quot;/&gt;"
        "&lt;/SKIN&gt;";
    for (const char* element : {"SKML_WIDGET", "SKML_WINDOW"})
    {
        const std::string skin = std::string("<SKIN id='main'><WIDGET id='w'/><") + element + " innerSKML='" +
                                 nested + "'/></SKIN>";
        ASSERT_TRUE(LoadFile("main.xml", skin)) << element;
        EXPECT_TRUE(Has("w.opacity")) << element;
        EXPECT_TRUE(Has("w.enabled")) << element;
        EXPECT_FALSE(Has("main.w.opacity")) << element;
        EXPECT_FALSE(Has("w.focus")) << element;
        widget->UnloadSkin();
    }
}

TEST_F(SubSkinTest, FailingPreLoadFailsTheLoadAndLeavesAUsableSkinWidget)
{
    const std::string path = outside.File("x.xml");
    std::ofstream(path) << "<SKIN/>";
    // The widget 'w' stands before the failing element, so the checks below also cover what was
    // read before the failure.
    EXPECT_FALSE(LoadFile("main.xml", "<SKIN><WIDGET id='w'/><SKML_WIDGET src='" + path + "'/></SKIN>"));
    EXPECT_FALSE(Has("w.opacity"));
    EXPECT_TRUE(SubSkins(*widget->GetLightWidget()).empty());
    EXPECT_TRUE(LoadFile("plain.xml", "<SKIN><SKML_WIDGET innerSKML='&lt;SKIN/&gt;'/></SKIN>"));
}

TEST_F(SubSkinTest, RootPathIsTheBaseOfTheNestedSkinsFilesWithinTheAllowedFolders)
{
    std::filesystem::create_directory(allowed.File("sub"));
    Write("sub/x.xml", "<SKIN><PARAM id='x' persistent='1'/><SKML_WIDGET src='y.xml'/></SKIN>");
    Write("sub/y.xml", "<SKIN><PARAM id='y' persistent='1'/></SKIN>");
    // A decoy of the same name in the outer folder. If 'y.xml' were resolved against the main
    // skin's folder instead of the inherited root path, the second sub-skin would hold 'wrong' and
    // not 'y'.
    Write("y.xml", "<SKIN><PARAM id='wrong'/></SKIN>");
    ASSERT_TRUE(LoadFile("main.xml", "<SKIN><SKML_WIDGET root_path='./sub/' src='x.xml'/></SKIN>"));
    const std::vector<CGUISubSkinLightWidget*> skins = SubSkins(*widget->GetLightWidget());
    ASSERT_EQ(skins.size(), 2U);
    EXPECT_NE(Find(skins[0]->GetSkinUI(), "x"), nullptr);
    EXPECT_NE(Find(skins[1]->GetSkinUI(), "y"), nullptr);
    widget->UnloadSkin();

    // The relative path climbs out of the allowed folder, so a root path must be checked after it
    // is resolved.
    const std::string relative = std::filesystem::relative(outside.Path(), allowed.Path()).string();
    std::ofstream(outside.File("x.xml")) << "<SKIN><PARAM id='leaked'/></SKIN>";
    EXPECT_FALSE(
        LoadFile("main.xml", "<SKIN><SKML_WIDGET root_path='" + relative + "' src='x.xml'/></SKIN>"));
    EXPECT_TRUE(SubSkins(*widget->GetLightWidget()).empty());
}

TEST_F(SubSkinTest, SubSkinsBuiltInsideOneSubSkinStopAtTheBudgetOfOneLoad)
{
    struct Row
    {
        // Serves as the file's name and, in the self-including row, also as the src written into
        // that file.
        const char* name;
        int width;
        bool selfIncluding;
    };
    // 300 sub-skins inside one: the 256th after the one holding them ends its
    // load, with one error, and that one is left out of the skin. Ten that
    // include their own file would build 10^8 before the nesting bound, which
    // ends the whole load.
    const Row rows[] = {{"flat.xml", 300, false}, {"wide.xml", 10, true}};
    for (const Row& row : rows)
    {
        std::string skin = "<SKIN>";
        for (int i = 0; i < row.width; ++i)
            skin += row.selfIncluding ? std::string("<SKML_WIDGET src='") + row.name + "'/>"
                                      : std::string("<SKML_WIDGET innerSKML='&lt;SKIN/&gt;'/>");
        Write(row.name, skin + "</SKIN>");
        box.errors.clear();
        EXPECT_EQ(LoadFile("main.xml", std::string("<SKIN><SKML_WIDGET src='") + row.name + "'/></SKIN>"),
                  !row.selfIncluding)
            << row.name;
        // One error is expected however many sub-skins were left unbuilt, so the report does not
        // grow with the skin.
        ASSERT_EQ(box.errors.size(), 1U) << row.name;
        std::size_t overBudget = 0;
        // Counts how often the phrase occurs within the one message. Stepping at by one past each
        // hit keeps find from returning the same place again.
        for (std::size_t at = 0;
             (at = box.errors[0].find("more than 256 sub-skins", at)) != std::string::npos; ++at)
            ++overBudget;
        const std::vector<CGUISubSkinLightWidget*> skins = SubSkins(*widget->GetLightWidget());
        if (!row.selfIncluding)
        {
            EXPECT_EQ(overBudget, 1U);
            // Only the sub-skin holding the 300 remains, and its content counts as not loaded,
            // although the main load itself succeeded.
            ASSERT_EQ(skins.size(), 1U);
            EXPECT_FALSE(skins[0]->IsContentLoaded());
        }
        else
            EXPECT_TRUE(skins.empty()) << row.name;
    }
    // Each load has a budget of its own.
    Write("two.xml",
          "<SKIN><SKML_WIDGET innerSKML='&lt;SKIN/&gt;'/><SKML_WIDGET innerSKML='&lt;SKIN/&gt;'/></SKIN>");
    // The rows above used up their budgets in this same widget, so a count carried over would fail
    // here. The three sub-skins are the one from 'two.xml' and the two inside it.
    for (int load = 0; load < 2; ++load)
    {
        ASSERT_TRUE(LoadFile("main.xml", "<SKIN><SKML_WIDGET src='two.xml'/></SKIN>")) << load;
        EXPECT_EQ(SubSkins(*widget->GetLightWidget()).size(), 3U) << load;
        widget->UnloadSkin();
    }
}
} // namespace Orvik::AppEngine::Testing

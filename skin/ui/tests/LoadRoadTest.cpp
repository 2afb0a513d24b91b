/*
 * Feeds small skin texts and files to a skin factory and checks the log messages, the widgets
 * placed under the fake host's root and the depth of the handler's stacks. A load pre-parses the
 * skin, parses it, runs the post-open commands and then builds widgets, and a failure in an early
 * stage keeps the later ones from running. Tests that call ParseFile or ParseString directly also
 * call ResetState themselves. The log and the host's data outlive a single load, so message counts
 * add up within a test and widgets stay until host.data is cleared.
 */
#include "skin/ui/tests/SkinUITestSupport.h"

#include "skin/ui/ISkinWidgetOpenList.h"

#include "testsupport/CTempFolder.h"

#include <fstream>

namespace Orvik::AppEngine::Testing
{
using LoadRoadTest = SkinUIFactoryTest;

TEST_F(LoadRoadTest, LoadsAnEmptySkinThroughEveryStage)
{
    ASSERT_TRUE(Load("<SKIN/>"));
    const std::vector<std::string> infos = Infos();
    // Four entries are the least that make front, [1], size - 2 and back four different messages;
    // with fewer, the indexes below could overlap or leave the vector. Further messages in the
    // middle are allowed.
    ASSERT_GE(infos.size(), 4U);
    EXPECT_EQ(infos.front(), "Pre-Parsing the skin...");
    EXPECT_EQ(infos[1], "Parsing the string...");
    EXPECT_EQ(infos[infos.size() - 2], "Executing Post Open Commands");
    EXPECT_EQ(infos.back(), "Building widgets...");
    EXPECT_EQ(log.Count(Core::IMessageLog::ErrorLevel), 0);
}

TEST_F(LoadRoadTest, FailedPreParseStopsBeforeTheParseWithOneFatalError)
{
    EXPECT_FALSE(Load("<SKIN><WIDGET></SKIN>"));
    EXPECT_EQ(Infos(), std::vector<std::string>{"Pre-Parsing the skin..."});
    EXPECT_EQ(Count("Fatal error: skin loading failed"), 1);
    EXPECT_EQ(Count("Parsing the string..."), 0);
    EXPECT_TRUE(ChildNames(host.root).empty());
}

TEST_F(LoadRoadTest, EachParsePreParsesOnceUnlessAlreadyPreParsed)
{
    TestSupport::CTempFolder folder;
    const std::string path = folder.File("skin.xml");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // factory opens it.
    std::ofstream(path) << "<SKIN/>";

    ASSERT_TRUE(factory->PreParseFile(path.c_str()));
    ASSERT_TRUE(factory->ParseFile(path.c_str(), nullptr));
    factory->ResetState();
    // PreParseFile logs "the model", while a pre-parse started by ParseFile logs "the skin". The
    // first ParseFile finds the work done and adds neither.
    EXPECT_EQ(Count("Pre-Parsing the model..."), 1);
    EXPECT_EQ(Count("Parsing the skin..."), 1);

    ASSERT_TRUE(factory->ParseFile(path.c_str(), nullptr));
    factory->ResetState();
    ASSERT_TRUE(Load("<SKIN/>"));
    ASSERT_TRUE(Load("<SKIN/>"));
    EXPECT_EQ(Count("Pre-Parsing the model..."), 1);
    // One from the second ParseFile, which had no PreParseFile before it, and one from each of the
    // two Load calls make 3.
    EXPECT_EQ(Count("Pre-Parsing the skin..."), 3);
}

TEST_F(LoadRoadTest, CustomTagIsKnownToBothPassesAndCannotReplaceATableTag)
{
    std::vector<std::string> calls;
    CSkinUIElementsHandler& handler = factory->GetElementsHandler();
    handler.AddCustomTag(
        "KNOB_X",
        [&calls](CSkinUIElementsHandler& h, Containers::INamedAttributes& attributes)
        {
            calls.push_back("parse");
            h.OpenElementContext(attributes, false);
            return h.AddLightWidget(new GUI::Testing::CTestLightWidget("custom"), attributes, true, true);
        },
        [&calls](CSkinUIElementsHandler&, Containers::INamedAttributes&)
        {
            calls.push_back("pre-parse");
            return true;
        });
    // "WIDGET" already has a row in the tag table, so this handler is not taken: "replaced" stays
    // out of calls and the element still builds "w".
    handler.AddCustomTag(
        "WIDGET",
        [&calls](CSkinUIElementsHandler&, Containers::INamedAttributes&)
        {
            calls.push_back("replaced");
            return true;
        },
        nullptr);

    ASSERT_TRUE(Load("<SKIN><KNOB_X/><WIDGET id=\"w\"/></SKIN>"));
    EXPECT_EQ(calls, (std::vector<std::string>{"pre-parse", "parse"}));
    EXPECT_EQ(ChildNames(host.root), (std::vector<std::string>{"custom", "w"}));
}

TEST_F(LoadRoadTest, HandlersShareTheProcessTablesUntilOneChangesItsOwnTags)
{
    // The fixture's handler has a "WIDGET" of its own; a second one keeps the
    // built-in tags, which the first one's change left alone.
    CSkinParser otherParser(&log);
    CFakeSkinWidget otherHost(&timers, &invoker, &log);
    auto other = std::make_unique<CSkinUIFactory>(&log, otherParser, otherHost, nullptr);
    // Equality with GetBuiltIn means the handler still uses the shared tables; the fixture's
    // handler left them when it changed a tag.
    EXPECT_EQ(other->GetElementsHandler().GetHandlerTables(), CSkinUIHandlerTables::GetBuiltIn());
    EXPECT_NE(factory->GetElementsHandler().GetHandlerTables(), CSkinUIHandlerTables::GetBuiltIn());

    ASSERT_TRUE(Load("<SKIN><WIDGET id='w'/></SKIN>"));
    ASSERT_TRUE(other->ParseString("<SKIN><WIDGET id='w'/></SKIN>", nullptr));
    other->ResetState();
    EXPECT_EQ(ChildNames(host.root), std::vector<std::string>{"w"});
    EXPECT_EQ(ChildNames(otherHost.root), std::vector<std::string>{"?"});
    other.reset();
    otherHost.data.Clear();
}

TEST_F(LoadRoadTest, SiblingsFollowEachOtherAndChildrenGoIntoTheirParent)
{
    ASSERT_TRUE(Load("<SKIN><WIDGET id=\"a\"><WIDGET id=\"a1\"/><WIDGET id=\"a2\"/></WIDGET>"
                     "<WIDGET id=\"b\"/><WIDGET id=\"c\"/></SKIN>"));
    EXPECT_EQ(ChildNames(host.root), (std::vector<std::string>{"a", "b", "c"}));
    std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(host.root.CreateChildIterator());
    children->Reset();
    EXPECT_EQ(ChildNames(*children->GetValue()), (std::vector<std::string>{"a1", "a2"}));
    // The three children of the root and the two inside "a" make 5.
    EXPECT_EQ(host.data.GetLightWidgetCount(), 5U);
}

TEST_F(LoadRoadTest, SystemWidgetAndOpenGLMakeANativeWidget)
{
    struct Row
    {
        const char* attributes;
        bool native;
    };
    const Row rows[] = {
        {"", false},
        {"system_widget=\"true\"", true},
        {"system_widget=\"1\"", true},
        {"system_widget=\"TRUE\"", false},
        {"opengl=\"true\"", true},
        {"opengl=\"1\"", true},
        {"opengl=\"TRUE\"", false},
    };
    for (const Row& row : rows)
    {
        // Loads add to the same host, so widgets of the previous row would otherwise be counted
        // again.
        host.data.Clear();
        ASSERT_TRUE(Load(std::string("<SKIN><WIDGET id=\"w\" ") + row.attributes + "/></SKIN>"))
            << row.attributes;
        // The fake host's root, without a light parent, is hosted natively too.
        EXPECT_EQ(host.data.GetNativeWidgetCount(), row.native ? 2U : 1U) << row.attributes;
        // A native widget is absent from the root's light children, which is why the two counts
        // move in opposite directions.
        EXPECT_EQ(ChildNames(host.root).size(), row.native ? 0U : 1U) << row.attributes;
    }
}

TEST_F(LoadRoadTest, ResetAfterAStoppedParseLeavesNoStackBehind)
{
    CSkinUIElementsHandler& handler = factory->GetElementsHandler();
    // SKIN and the outer WIDGET are left open, so the call fails and ResetState has to bring both
    // stacks back to zero.
    EXPECT_FALSE(factory->ParseString("<SKIN><WIDGET id=\"a\"><WIDGET id=\"b\"/>", nullptr));
    factory->ResetState();
    EXPECT_EQ(handler.GetOpenListDepth(), 0U);
    EXPECT_EQ(handler.GetParentFrameDepth(), 0U);
    host.data.Clear();
    ASSERT_TRUE(Load("<SKIN><WIDGET id=\"c\"/></SKIN>"));
    EXPECT_EQ(ChildNames(host.root), std::vector<std::string>{"c"});
    EXPECT_EQ(handler.GetOpenListDepth(), 0U);
}
} // namespace Orvik::AppEngine::Testing

/*
 * Loads short SKIN elements through the skin factory and checks what reaches the fake host: report
 * switches, texts, priority, opacity, the right-click action, and the sizes of the root and its
 * widgets. Most tests run a table of attribute values against one host. Before each load they put
 * the tested field back to a known value, so an attribute that is ignored shows as that value
 * unchanged. Several also clear the host's data between loads, to drop what the earlier skin
 * built.
 */
#include "skin/ui/tests/SkinUITestSupport.h"

#include "skin/parser/skinmodel/IAppObjectsDictionary.h"

namespace Orvik::AppEngine::Testing
{
using SkinElementTest = SkinUIFactoryTest;

TEST_F(SkinElementTest, ReportSwitchesTakeOnlyTheirOwnWords)
{
    struct Row
    {
        const char* attributes;
        bool showInfo;
        bool showWarnings;
        bool showMessages;
    };
    // Only true, false, 1 and 0 are taken as switches. The words yes, no and off leave the host as
    // it was, just as an absent attribute does.
    const Row rows[] = {
        {"", false, true, true},
        {"show_info=\"yes\" show_warnings=\"no\" show_messages=\"off\"", false, true, true},
        {"show_info=\"true\" show_warnings=\"false\" show_messages=\"0\"", true, false, false},
        {"show_info=\"1\" show_warnings=\"0\"", true, false, true},
    };
    for (const Row& row : rows)
    {
        host.showInfo = false;
        host.showWarnings = true;
        host.showMessages = true;
        ASSERT_TRUE(Load(std::string("<SKIN ") + row.attributes + "/>")) << row.attributes;
        EXPECT_EQ(host.showInfo, row.showInfo) << row.attributes;
        EXPECT_EQ(host.showWarnings, row.showWarnings) << row.attributes;
        EXPECT_EQ(host.showMessages, row.showMessages) << row.attributes;
    }
}

TEST_F(SkinElementTest, TextsAndRefreshPriority)
{
    struct Row
    {
        const char* priority;
        int expected;
    };
    // An absent attribute leaves the -1 set below, which no written value gives. Words are matched
    // by case, so "Normal" counts as unknown and gives 0, as the empty text does.
    const Row rows[] = {{nullptr, -1}, {"normal", 1}, {"high", 2}, {"Normal", 0}, {"", 0}};
    for (const Row& row : rows)
    {
        host.refreshPriority = -1;
        std::string skin = "<SKIN name=\"N\" author=\"A\" language_version=\"1.1\"";
        if (row.priority != nullptr)
            skin += std::string(" refresh_priority=\"") + row.priority + "\"";
        ASSERT_TRUE(Load(skin + "/>"));
        EXPECT_EQ(host.refreshPriority, row.expected) << (row.priority != nullptr ? row.priority : "absent");
    }
    EXPECT_EQ(host.name, "N");
    EXPECT_EQ(host.author, "A");
    // The skin has no comment, yet the setter is called with null, which the fake host records as
    // this text.
    EXPECT_EQ(host.comment, "(null)");
    EXPECT_EQ(host.language, "1.1");
    // The engine version reaches the host although the skin does not write one.
    EXPECT_EQ(host.engine, "2.7.4");
}

TEST_F(SkinElementTest, WindowOpacityIsANumberOrAPercentageClampedToOne)
{
    struct Row
    {
        const char* value;
        double expected;
    };
    // 150% is 1.5 and is cut to 1, and -3 is raised to 0. A value of nan gives full opacity, while
    // an empty one leaves the 0.7 set before the load.
    const Row rows[] = {{"50%", 0.5}, {"150%", 1.0}, {"-3", 0.0}, {"0.25", 0.25}, {"nan", 1.0}, {"", 0.7}};
    for (const Row& row : rows)
    {
        host.opacity = 0.7;
        ASSERT_TRUE(Load(std::string("<SKIN window.opacity=\"") + row.value + "\"/>"));
        EXPECT_DOUBLE_EQ(host.opacity, row.expected) << row.value;
    }
}

TEST_F(SkinElementTest, PublishesWindowObjectsOnlyWhenReferenced)
{
    ASSERT_TRUE(Load("<SKIN window.opacity=\"40%\"/>"));
    EXPECT_EQ(host.data.GetModel().GetObjectsDictionary()->Find("window.opacity"), nullptr);
    EXPECT_EQ(host.data.GetModel().GetObjectsDictionary()->Find("window.loaded"), nullptr);
    // The second load starts from an empty model, so what it finds there comes from its own
    // references.
    host.data.Clear();

    ASSERT_TRUE(
        Load("<SKIN window.opacity=\"40%\"><EXPOSED_OBJECTS object_ids=\"window.opacity;window.loaded\"/>"
             "</SKIN>"));
    DataModel::ICaptureParam* opacity =
        host.data.GetModel().GetObjectsDictionary()->GetParam("window.opacity", false);
    ASSERT_NE(opacity, nullptr);
    EXPECT_DOUBLE_EQ(opacity->GetValue(), 0.4);
    // The published parameter works both ways: it starts with the skin's 0.4, and writing it
    // changes the host's opacity.
    opacity->SetValue(0.9);
    EXPECT_DOUBLE_EQ(host.opacity, 0.9);
    EXPECT_NE(host.data.GetModel().GetObjectsDictionary()->Find("window.loaded"), nullptr);
}

TEST_F(SkinElementTest, RightClickActionAbsentEmptyOrLinked)
{
    ASSERT_TRUE(Load("<SKIN/>"));
    EXPECT_EQ(host.GetRightClickAction(), nullptr);

    host.data.Clear();
    ASSERT_TRUE(Load("<SKIN right_click_action=\"\"/>"));
    // An empty attribute still sets a command, one that can be run, whereas an absent attribute
    // sets none.
    ASSERT_NE(host.GetRightClickAction(), nullptr);
    host.GetRightClickAction()->Execute();
    // The skin's disconnection drops the action.
    host.data.Disconnect();
    EXPECT_EQ(host.GetRightClickAction(), nullptr);

    host.data.Clear();
    // Naming an object that does not exist fails the whole load and leaves no action behind.
    EXPECT_FALSE(Load("<SKIN right_click_action=\"nowhere\"/>"));
    EXPECT_EQ(host.GetRightClickAction(), nullptr);
}

TEST_F(SkinElementTest, RootSizeIsBoundedAndKeepsAnUnsetSide)
{
    struct Row
    {
        const char* attributes;
        Core::C2DSize expected;
    };
    // From 400 × 300, a side that is absent, negative or nan keeps its value. 80.9 loses its
    // fraction, and 1e12 stops at the limit of 32768.
    const Row rows[] = {
        {"width=\"120\"", {120, 300}},
        {"height=\"80.9\"", {400, 80}},
        {"width=\"1e12\" height=\"1e12\"", {32768, 32768}},
        {"width=\"nan\" height=\"-5\"", {400, 300}},
    };
    for (const Row& row : rows)
    {
        // Sizes are kept by the root, not by the skin's data, so each row has to restore them
        // itself.
        host.root.SetSize({400, 300});
        ASSERT_TRUE(Load(std::string("<SKIN ") + row.attributes + "/>")) << row.attributes;
        EXPECT_EQ(host.root.GetSize().width, row.expected.width) << row.attributes;
        EXPECT_EQ(host.root.GetSize().height, row.expected.height) << row.attributes;
        host.data.Clear();
    }
}

TEST_F(SkinElementTest, WidgetSizesFromAttributesAreBoundedAndScaled)
{
    // Set before the load, since sizes are worked out while the elements are parsed. Widget a gets
    // 12 × 2 = 24; widget b multiplies its own scaling in, 2 × 1.5 = 3, and gets 10 × 3 = 30.
    host.data.SetScaleFactor(2.0);
    ASSERT_TRUE(Load("<SKIN><WIDGET id=\"a\" width=\"12\" height=\"1e12\"/>"
                     "<WIDGET id=\"b\" width=\"10\" height=\"-1\" scaling=\"1.5\"/><WIDGET "
                     "id=\"$PIXEL_SCALE_FACTOR$\" width=\"nan\"/></SKIN>"));
    std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(host.root.CreateChildIterator());
    std::vector<Core::C2DSize> sizes;
    for (children->Reset(); !children->IsDone(); children->Next())
        sizes.push_back(children->GetValue()->GetSize());
    ASSERT_EQ(sizes.size(), 3U);
    EXPECT_EQ(sizes[0].width, 24);
    EXPECT_EQ(sizes[0].height, 32768);
    EXPECT_EQ(sizes[1].width, 30);
    // The unset side's 10 device pixels are 3 whole skin pixels in the
    // widget's cell at pixel scale 3.
    EXPECT_EQ(sizes[1].height, 9);
    // A width of nan counts as unset, so the 10 pixels given by the test's WIDGET handler remain.
    EXPECT_EQ(sizes[2].width, 10);
    // The variable holds the pixel scale of the element opened last.
    EXPECT_EQ(ChildNames(host.root).back(), "3");
}
} // namespace Orvik::AppEngine::Testing

/*
 * Runs the about dialog on the headless window layer with a small skin written to a temporary
 * folder. Each test builds a dialog from that skin's path, passes it product data through Open,
 * and reads the skin's strings back from the model's dictionary to see what the variables became.
 * The tests also cover the ways the modal loop ends, the link between skin size and window size, a
 * second creation, and a skin file that does not exist.
 */
#include "skin/app/gui_actions/CGUISkinAboutDialog.h"

#include "datamodel/objects/CProductInfo.h"
#include "datamodel/objects/IConstAction.h"
#include "gui/tests/GuiTestFixture.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/ui/tests/SkinUITestSupport.h"
#include "testsupport/CTempFolder.h"
#include "windowing/core/Focus.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/headless/HeadlessBackend.h"

#include <fstream>
#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
// An about skin that shows the product's variables in strings, with a
// button that runs "CloseWindow".
constexpr const char* kAboutSkin = R"(<SKIN>
  <STRING id="name" default="$SOFTWARE_NAME$" persistent="0"/>
  <STRING id="version" default="$SOFTWARE_VERSION$"/>
  <STRING id="copyright" default="$SOFTWARE_COPYRIGHT$"/>
  <STRING id="comment" default="$SOFTWARE_COMMENT$"/>
  <STRING id="engine" default="$SKIN_ENGINE_VERSION$"/>
  <EXPOSED_OBJECTS object_ids="name;version;copyright;comment;engine;CloseWindow"/>
  <WIDGET width="240" height="120"/>
</SKIN>)";

// Writes the skin file anew for each test and holds the helpers that open a dialog and read its
// strings.
class AboutDialogTest : public GUI::Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        std::ofstream(skinPath, std::ios::binary) << kAboutSkin;
    }

    std::string Text(CGUISkinAboutDialog& dialog, const char* id)
    {
        DataModel::ICaptureString* string =
            dialog.GetSkinWidget().GetSkinData().GetModel().GetObjectsDictionary()->GetString(id, false);
        return string != nullptr && string->GetValue() != nullptr ? string->GetValue() : "<none>";
    }
    // The product data and the variable are set before the window is created, since the strings
    // are expected to show them once creation succeeds. The product name also serves as the engine
    // version, which is why the "engine" string reads "Reverb" in the first test.
    bool Open(CGUISkinAboutDialog& dialog, const char* name, const char* comment)
    {
        const DataModel::Objects::CProductInfo product("Maker", name, "1.2.3", "(c) Maker", comment);
        dialog.SetProductInfo(product);
        dialog.SetVariable("SKIN_ENGINE_VERSION", name);
        return dialog.CreateNativeWindow(nullptr);
    }

    // Must stay declared before skinPath, whose initializer calls it; members are initialized in
    // the order of declaration.
    TestSupport::CTempFolder folder;
    std::string skinPath = folder.File("about.xml");
};

TEST_F(AboutDialogTest, ShowsTheProductAndEndsTheModalLoopOnCloseWindow)
{
    CGUISkinAboutDialog dialog(skinPath.c_str(), 1.0);
    ASSERT_TRUE(Open(dialog, "Reverb", "A room"));
    EXPECT_STREQ(dialog.GetTitle(), "About Reverb");
    EXPECT_EQ(Text(dialog, "name"), "Reverb");
    EXPECT_EQ(Text(dialog, "version"), "1.2.3");
    EXPECT_EQ(Text(dialog, "copyright"), "(c) Maker");
    EXPECT_EQ(Text(dialog, "comment"), "A room");
    EXPECT_EQ(Text(dialog, "engine"), "Reverb");

    DataModel::Objects::IConstAction* close =
        dialog.GetSkinWidget().GetSkinData().GetModel().GetObjectsDictionary()->GetAction("CloseWindow",
                                                                                          false);
    ASSERT_NE(close, nullptr);
    // The action only asks for the end: the window still exists after it, and the modal loop then
    // returns and leaves it destroyed.
    close->Execute();
    EXPECT_TRUE(dialog.IsCreated()) << "the window goes after the current event";
    dialog.RunModal(true);
    EXPECT_FALSE(dialog.IsCreated());
}

TEST_F(AboutDialogTest, EscapeEndsTheModalLoop)
{
    CGUISkinAboutDialog dialog(skinPath.c_str(), 1.0);
    ASSERT_TRUE(Open(dialog, "Reverb", ""));
    EXPECT_EQ(Text(dialog, "comment"), "");
    dialog.SetVisible(true);
    // The key events need a target, so the shown window takes the focus before they are sent. They
    // come before RunModal, which therefore has to return without further input.
    wl::SetFocus(dialog.GetNativeHandle());
    wl::headless::Key(wl::VK_ESCAPE, true);
    wl::headless::Key(wl::VK_ESCAPE, false);
    dialog.RunModal(true);
    EXPECT_FALSE(dialog.IsCreated());
}

TEST_F(AboutDialogTest, TheWindowFollowsTheSkinsSize)
{
    CGUISkinAboutDialog dialog(skinPath.c_str(), 1.0);
    ASSERT_TRUE(Open(dialog, "Reverb", ""));
    // Sizes are compared only after pumping the pending events, both after the creation and after
    // the change to 300 by 180.
    wl::headless::Pump();
    EXPECT_EQ(dialog.GetContentWidget()->GetSize(), dialog.GetSkinWidget().GetSize());
    dialog.GetSkinWidget().SetSize(Core::C2DSize(300, 180));
    wl::headless::Pump();
    EXPECT_EQ(dialog.GetContentWidget()->GetSize(), Core::C2DSize(300, 180));
}

TEST_F(AboutDialogTest, ASecondCreationShowsTheNewValues)
{
    CGUISkinAboutDialog dialog(skinPath.c_str(), 1.0);
    ASSERT_TRUE(Open(dialog, "First", "one"));
    // The same dialog object is used twice: only its window is destroyed, so values kept from
    // "First" would show up in the checks below.
    dialog.DestroySystemObject();
    ASSERT_TRUE(Open(dialog, "Second", "two"));
    EXPECT_EQ(Text(dialog, "name"), "Second");
    EXPECT_EQ(Text(dialog, "comment"), "two");
    EXPECT_STREQ(dialog.GetTitle(), "About Second");
}

TEST_F(AboutDialogTest, AMissingSkinFailsTheCreation)
{
    CGUISkinAboutDialog dialog(folder.File("missing.xml").c_str(), 1.0);
    // Installed before the creation so that a report of the failure goes to this recorder.
    CRecordingBox reports;
    dialog.GetSkinWidget().SetReportBox(&reports);
    EXPECT_FALSE(Open(dialog, "Reverb", ""));
}
} // namespace
} // namespace Orvik::AppEngine::Testing

/*
 * Runs a message box action against a headless window layer that answers the box by itself, then
 * checks what the answer left behind. The table-driven test loads a model, queues an answer, runs
 * the action "ask" and reads the result parameter and the strings that the button actions fill.
 * One further test clears the model while the box is open. The last one only loads a model and
 * reads the log, because the button actions are looked up at that point.
 */
#include "skin/app/tests/AppActionTestSupport.h"

#include "windowing/core/MessageQueue.h"
#include "windowing/dialogs/MessageBox.h"

namespace Orvik::AppEngine::Testing
{
namespace
{
struct BoxCase
{
    const char* name;
    const char* attributes;
    // What the user does: a button's answer, IDCANCEL or ID_TIMEOUT.
    int userAnswer;
    // Expected value of "answer": the index of the button, or -1 when the box ended without one.
    // The parameter starts at 3, which no case expects, so a result that was never written fails.
    double result;
    // The button whose action ran ("m0" to "m3" set), or -1.
    int actionRun;
};

class MessageBoxAction : public AppActionTest, public ::testing::WithParamInterface<BoxCase>
{
};

TEST_P(MessageBoxAction, AnswerReachesTheParameterAndTheButtonsAction)
{
    const BoxCase& box = GetParam();
    std::string body = "<PARAM id='answer' min='-1' max='3' default='3'/>";
    for (int i = 0; i < 4; ++i)
    {
        const std::string index = std::to_string(i);
        // With the type system::filepath the string receives the path itself, so "ran" in m1 means
        // that act1 ran, and no file is needed.
        body += "<STRING id='m" + index + "'/><ACTION id='act" + index + "' type='LoadObject' object_id='m" +
                index + "' file_path='ran' applicative_type='system::filepath'/>";
    }
    body +=
        "<ACTION id='ask' type='DisplayMessageBox' title='Question' message='Keep?' result_param_id='answer' "
        "button0_action_id='act0' button1_action_id='act1' button2_action_id='act2' "
        "button3_action_id='missing' " +
        std::string(box.attributes) + "/>";
    ASSERT_TRUE(LoadModel(body));
    // Set before Run, because the box opens and closes while the action executes.
    wl::headless::AutoAnswerMessageBox(box.userAnswer);
    Run("ask");
    EXPECT_EQ(Boxes("Question"), 1);
    EXPECT_EQ(Param("answer")->GetValue(), box.result);
    for (int i = 0; i < 4; ++i)
    {
        const std::string id = "m" + std::to_string(i);
        // All four strings are checked, so an action that ran by mistake fails as well. With -1 no
        // index matches and every string must be empty.
        EXPECT_EQ(Text(id.c_str()), i == box.actionRun ? "ran" : "") << id;
    }
}

// IDCANCEL shows the close rule: with close_button='button1' it counts as button 1, giving result
// 1 and running act1, while without that attribute it gives -1 and runs nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageBoxAction,
    ::testing::Values(BoxCase{"SecondOfTwo", "button0='Yes' button1='No'", wl::ID_CUSTOM_BUTTON_FIRST + 1, 1,
                              1},
                      BoxCase{"MissingButton1EndsTheList", "button0='Only' button2='Lost'",
                              wl::ID_CUSTOM_BUTTON_FIRST, 0, 0},
                      BoxCase{"StandardButtonRunsNoAction", "style='error'", wl::IDOK, 0, -1},
                      BoxCase{"CloseButtonTakesItsPlace", "button0='Yes' button1='No' close_button='button1'",
                              wl::IDCANCEL, 1, 1},
                      BoxCase{"ClosedWithoutCloseButton", "button0='Yes' button1='No'", wl::IDCANCEL, -1, -1},
                      BoxCase{"TimeOutOnTheLayersClock", "button0='Yes' timeout='2' style='bogus'",
                              wl::ID_TIMEOUT, -1, -1}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

// The host closes the editor while the box is open: the model goes with the
// action, whose run then ends without touching it.
TEST_F(AppActionTest, MessageBoxWhoseModelIsUnloadedMeanwhileEndsThere)
{
    ASSERT_TRUE(LoadModel("<PARAM id='answer' min='-1' max='3'/><STRING id='m0'/>"
                          "<ACTION id='act0' type='LoadObject' object_id='m0' file_path='ran' "
                          "applicative_type='system::filepath'/><ACTION id='ask' type='DisplayMessageBox' "
                          "title='Question' message='Keep?' result_param_id='answer' button0='Yes' "
                          "button0_action_id='act0'/>"));
    constexpr wl::UINT kUnload = wl::WM_APP + 12;
    const wl::HWND window = CreateTopLevel(0, 0);
    int unloads = 0;
    SetProcedure(
        [&](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
        {
            if (message != kUnload)
                return wl::DefWindowProc(hwnd, message, wParam, lParam);
            ++unloads;
            model.ClearAll();
            return 0;
        });
    // Posted, not sent: the message waits in the queue until the open box pumps it, so ClearAll
    // happens in the middle of Run.
    wl::PostMessage(window, kUnload, 0, 0);
    wl::headless::AutoAnswerMessageBox(wl::ID_CUSTOM_BUTTON_FIRST);
    Run("ask");
    // The handler refers to locals of this test, so it is removed before they go, and before
    // DestroyWindow can send it more messages.
    SetProcedure(nullptr);
    wl::DestroyWindow(window);
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(model.GetObjectsDictionary()->Find("ask"), nullptr);
}

TEST_F(AppActionTest, MessageBoxLooksUpOnlyTheActionsOfItsButtons)
{
    // Without button1 the list ends after button0, so only absent0 is looked up and logged.
    LoadModel("<ACTION id='ask' type='DisplayMessageBox' button0='A' button2='C' "
              "button2_action_id='absent2' button0_action_id='absent0'/>",
              true);
    EXPECT_TRUE(Logged("absent0: Unknown identifier (object does not exist)."));
    EXPECT_FALSE(Logged("absent2: Unknown identifier (object does not exist)."));
}
} // namespace
} // namespace Orvik::AppEngine::Testing

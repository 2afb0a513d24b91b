#pragma once

#include "gui/CWidgetAdapter.h"
#include "windowing/core/Messages.h"
#include "windowing/dialogs/DialogRunner.h"
#include "windowing/dialogs/MessageBox.h"
#include "windowing/dialogs/MessageBoxAnswers.h"
#include "windowing/headless/MessageBoxAutoAnswer.h"
#include "windowing/headless/ScriptedDialogRunner.h"
#include "windowing/headless/SpyRecorder.h"
#include "gui/tests/GuiTestFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvik::GUI::Testing
{
// The headless layer with a scripted dialog program and an owner widget over
// a top-level window; message boxes are counted by their caption.
class DialogTest : public GuiTest
{
protected:
    using Arguments = std::vector<std::string>;

    void SetUp() override
    {
        GuiTest::SetUp();
        runner = std::make_shared<wl::headless::ScriptedDialogRunner>();
        wl::SetDialogRunner(runner);
        top = CreateTopLevel(100, 100);
        owner = CWidgetAdapter::GetOrCreate(top);
    }

    void TearDown() override
    {
        while (wl::detail::TakeMessageBoxAnswer().has_value())
        {
        }
        wl::SetDialogRunner(nullptr);
        GuiTest::TearDown();
    }

    void Answer(wl::DialogRunResult answer)
    {
        wl::headless::ScriptedDialog dialog;
        dialog.answer = std::move(answer);
        runner->Script({std::move(dialog)});
    }

    Arguments LastArguments()
    {
        const std::vector<Arguments> recorded = runner->Recorded();
        return recorded.empty() ? Arguments{} : recorded.back();
    }

    // Message boxes opened with the caption since the test began; each is
    // answered with OK.
    int Boxes(const char* caption) { return spy.Count(caption, wl::WM_CREATE); }

    static void AnswerNextBox() { wl::headless::AutoAnswerMessageBox(wl::IDOK); }

    std::shared_ptr<wl::headless::ScriptedDialogRunner> runner;
    wl::headless::SpyRecorder spy;
    wl::HWND top = nullptr;
    IWidget* owner = nullptr;
};
} // namespace Orvik::GUI::Testing

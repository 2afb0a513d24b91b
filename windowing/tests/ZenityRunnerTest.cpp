/*
 * Runs the open-file dialog through an external program replaced by a shell script. StandIn writes
 * the script into a temporary folder, PATH leads the runner to it, Open makes the call, and
 * Recorded returns the arguments the script got. PATH has to be set before the dialog opens, and
 * the scoped variable keeps it in force for the whole test.
 */
#include "windowing/dialogs/DialogRunner.h"
#include "windowing/dialogs/FileDialog.h"
#include "windowing/tests/ControlTestFixture.h"
#include "testsupport/CScopedEnvironmentVariable.h"
#include "testsupport/CTempFolder.h"

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace wl::testing
{
namespace
{
constexpr UINT kDuringRun = WM_APP + 5;

// A stand-in "zenity" first on PATH that records its arguments, one a line, and
// prints an answer with an exit code.
class ZenityRunnerTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        SetDialogRunner(nullptr);
    }

    // Each call overwrites the previous script. The answer is placed between single quotes, so it
    // must not contain one itself. The short sleep comes after the arguments are saved and gives
    // the calling thread time to pump.
    void StandIn(const std::string& answer, int exitCode)
    {
        const std::string script = folder.File("zenity");
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << folder.File("arguments")
                              << "'\nsleep 0.1\nprintf '%s\\n' '" << answer << "'\nexit " << exitCode << "\n";
        chmod(script.c_str(), 0755);
    }

    std::string Recorded() const
    {
        std::ifstream file(folder.File("arguments"));
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    BOOL Open(char* buffer, DWORD size, const char* title)
    {
        OPENFILENAME record;
        record.hwndOwner = parent;
        record.lpstrFile = buffer;
        record.nMaxFile = size;
        record.lpstrTitle = title;
        return GetOpenFileName(&record);
    }

    Orvik::TestSupport::CTempFolder folder;
};

TEST_F(ZenityRunnerTest, TheProgramGetsItsArgumentsVerbatimWhileTheThreadPumps)
{
    const std::string searched = folder.Path() + ":/usr/bin:/bin";
    Orvik::TestSupport::CScopedEnvironmentVariable path("PATH", searched.c_str());
    StandIn("/tmp/a b/c.wav", 0);
    bool dispatchedDuring = false;
    bool running = false;
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (hwnd == parent && message == kDuringRun)
            {
                dispatchedDuring = running;
                return 0;
            }
            return std::nullopt;
        });
    // Posted before the dialog opens, so it can be handled while the flag is set only if the call
    // dispatches messages as it waits.
    PostMessage(parent, kDuringRun, 0, 0);
    char buffer[256] = "";
    running = true;
    EXPECT_EQ(Open(buffer, sizeof(buffer), "$(touch pwned) \"q\" 'x'"), 1);
    running = false;
    EXPECT_STREQ(buffer, "/tmp/a b/c.wav");
    // The title must arrive as a single argument, with its quotes, blanks and dollar sign
    // unchanged.
    EXPECT_EQ(Recorded(), "--file-selection\n--title=$(touch pwned) \"q\" 'x'\n");
    struct stat info;
    EXPECT_NE(stat(folder.File("pwned").c_str(), &info), 0) << "no shell ran the title";
    EXPECT_TRUE(dispatchedDuring);
}

TEST_F(ZenityRunnerTest, ExitCodesAndAMissingProgram)
{
    // Only the folder is searched, so removing the script later makes the program missing even on
    // a machine that has it. The script's sleep is not found either, but the script simply goes
    // on.
    Orvik::TestSupport::CScopedEnvironmentVariable path("PATH", folder.Path().c_str());
    char buffer[64] = "";
    StandIn("", 1);
    EXPECT_EQ(Open(buffer, sizeof(buffer), nullptr), 0);
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "exit 1 is a cancel";
    // The printed path is ignored when the exit code reports a failure.
    StandIn("/x", 5);
    EXPECT_EQ(Open(buffer, sizeof(buffer), nullptr), 0);
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
    std::remove(folder.File("zenity").c_str());
    // The error box about the missing program is answered with Escape.
    headless::Key(VK_ESCAPE, true);
    headless::Key(VK_ESCAPE, false);
    // The keys had to be queued beforehand because the call returns only after the error box is
    // closed. It then counts as a cancel, with no extended error.
    EXPECT_EQ(Open(buffer, sizeof(buffer), nullptr), 0);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(spy.Count("File Dialog Unavailable", WM_CREATE), 1);
}
} // namespace
} // namespace wl::testing

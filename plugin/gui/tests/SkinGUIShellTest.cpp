/*
 * Checks how the editor opens web pages, the manual and the legal folder through xdg-open, without
 * starting a real one. The fixture puts a fake program first on PATH that writes its arguments to
 * a file, and the tests poll the folder of those files because the program runs as a separate
 * process. Covered are the exact argument passed, the message box shown when opening fails, and
 * the cases where there is nothing to open.
 */
#include "plugin/gui/tests/SkinGUITestSupport.h"

#include "testsupport/CScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
namespace fs = std::filesystem;

// The fallback matters when PATH is unset: the fake script still has to find mv.
std::string CurrentPath()
{
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : "/usr/bin:/bin";
}

// A fake xdg-open first on PATH: each run leaves one file in calls/ with its
// argument count and arguments, one per line.
class SkinGUIShellTest : public SkinGUITest
{
protected:
    void SetUp() override
    {
        SkinGUITest::SetUp();
        fs::create_directories(Bin());
        fs::create_directories(Calls());
        const std::string script = Bin() + "/xdg-open";
        // The script writes to a hidden .run file and renames it when complete, so a reader never
        // meets a half-written call file. $$ is the shell's process id, which keeps runs apart. A
        // single argument "a b" gives two lines, 1 and a b.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "printf '%s\\n' \"$#\" \"$@\" > '" << Calls() << "/.run.$$'\n"
                              << "mv '" << Calls() << "/.run.$$' '" << Calls() << "/call.$$'\n";
        // Without the execute permission the PATH search would pass over the fake.
        ASSERT_EQ(0, chmod(script.c_str(), 0700));
        path = std::make_unique<TestSupport::CScopedEnvironmentVariable>(
            "PATH", (Bin() + ":" + CurrentPath()).c_str());
    }
    void TearDown() override
    {
        path.reset();
        SkinGUITest::TearDown();
    }

    std::string Bin() const { return roots.folder.File("fakebin"); }
    std::string Calls() const { return roots.folder.File("calls"); }

    // The argument vectors of the runs so far, once there are that many.
    std::vector<std::vector<std::string>> WaitForCalls(std::size_t count)
    {
        // The long limit only matters when a run fails to appear; then the calls found so far are
        // returned, so callers check the count.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        std::vector<std::vector<std::string>> calls;
        while (std::chrono::steady_clock::now() < deadline)
        {
            calls.clear();
            for (const fs::directory_entry& entry : fs::directory_iterator(Calls()))
            {
                if (entry.path().filename().string().rfind("call.", 0) != 0)
                    continue;
                std::ifstream file(entry.path());
                std::vector<std::string> lines;
                for (std::string line; std::getline(file, line);)
                    lines.push_back(line);
                calls.push_back(lines);
            }
            // Runs beyond count that are already there are returned too, which lets a caller
            // notice one too many.
            if (calls.size() >= count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return calls;
    }
    // The one opening the action makes, as its argument vector.
    std::vector<std::string> OpeningOf(void (CAudioPluginSkinGUI::*open)())
    {
        // Files of earlier openings are removed first, so that the one found afterwards belongs to
        // this opening.
        for (const fs::directory_entry& entry : fs::directory_iterator(Calls()))
            fs::remove(entry.path());
        (gui.get()->*open)();
        const std::vector<std::vector<std::string>> calls = WaitForCalls(1);
        return calls.size() == 1 ? calls.front() : std::vector<std::string>{"<not run>"};
    }

    std::unique_ptr<TestSupport::CScopedEnvironmentVariable> path;
};

using Self = CAudioPluginSkinGUI;

TEST_F(SkinGUIShellTest, EachOpeningPassesItsTargetAsOneArgument)
{
    Connect();
    // The blank and both kinds of quotes would split or change the argument if it passed through a
    // shell unquoted. The slash added at the end must not be doubled in the targets below.
    const std::string address = "https://example.invalid/a b\"q'";
    gui->SetWebAddress((address + "/").c_str());
    struct Row
    {
        void (Self::*open)();
        std::string target;
    };
    const Row rows[] = {
        {&Self::OpenWebsite, address + "/?plugin"},
        {&Self::OpenSkinsWebPage, address + "/Skins/?plugin"},
        {&Self::OpenManual, Paths().GetManualFilePath()},
        {&Self::OpenLegalInformation, Paths().GetLegalFolderPath()},
    };
    ASSERT_NE(std::string::npos, std::string(Paths().GetManualFilePath()).find(' '))
        << "the data folder's name holds a blank";
    for (const Row& row : rows)
        EXPECT_EQ((std::vector<std::string>{"1", row.target}), OpeningOf(row.open)) << row.target;
}

TEST_F(SkinGUIShellTest, AnOpeningNothingHandlesNamesItsTarget)
{
    Connect();
    gui->SetWebAddress("https://example.invalid");
    const std::string failing = roots.folder.File("failbin");
    fs::create_directories(failing);
    // The script uses nothing but shell built-ins, so it runs although PATH will hold just its own
    // folder.
    std::ofstream(failing + "/xdg-open") << "#!/bin/sh\nexit 3\n";
    ASSERT_EQ(0, chmod((failing + "/xdg-open").c_str(), 0700));
    struct Row
    {
        const char* name;
        std::string path;
    };
    const Row rows[] = {
        {"xdg-open missing", roots.folder.File("nothing-here")},
        {"xdg-open failing", failing},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // PATH is replaced here, not extended, so the fixture's working fake cannot be found; the
        // old value returns at the end of each round.
        TestSupport::CScopedEnvironmentVariable noOpener("PATH", row.path.c_str());
        // Clears boxes recorded earlier, so the count of 2 below covers this round's two openings
        // alone.
        wl::detail::TakeShownMessageBoxes();
        AnswerBoxes(2);
        gui->OpenLegalInformation();
        gui->OpenWebsite();
        const std::vector<wl::detail::ShownMessageBox> shown = wl::detail::TakeShownMessageBoxes();
        ASSERT_EQ(2U, shown.size());
        EXPECT_NE(std::string::npos, shown[0].text.find(Paths().GetLegalFolderPath())) << shown[0].text;
        EXPECT_NE(std::string::npos, shown[1].text.find("https://example.invalid/?plugin")) << shown[1].text;
    }
}

TEST_F(SkinGUIShellTest, NothingStartsWithoutAWebAddressOrDataPaths)
{
    // A local copy that differs from the fixture's connections only in having no data paths.
    CGUIConnections connections(Connections());
    connections.GetFields().dataPaths = nullptr;
    gui->Connect(&connections);
    gui->SetWebAddress("");
    gui->OpenWebsite();
    gui->OpenSkinsWebPage();
    gui->OpenManual();
    gui->OpenLegalInformation();
    gui->SetWebAddress("https://example.invalid");
    gui->OpenWebsite();
    // The last opening has a target and gives the wait something to end on; a call file from one
    // of the four before it would raise the count or change the argument.
    const std::vector<std::vector<std::string>> calls = WaitForCalls(1);
    ASSERT_EQ(1U, calls.size()) << "only the last opening started the program";
    EXPECT_EQ((std::vector<std::string>{"1", "https://example.invalid/?plugin"}), calls[0]);
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing

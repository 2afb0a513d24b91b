/*
 * Checks which targets the open actions hand to the desktop's default handler and in what form.
 * The fixture puts a script named xdg-open in front of the PATH, and each run of it leaves one
 * file with its arguments. The test runs many opens, both admitted and refused, then waits for the
 * expected number of runs and compares the sorted contents. Since the comparison covers the
 * complete list, a refused target that got through fails the test just as a missing one does.
 */
#include "skin/app/tests/AppActionTestSupport.h"

#include "testsupport/CScopedEnvironmentVariable.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <thread>

namespace Orvik::AppEngine::Testing
{
namespace
{
namespace fs = std::filesystem;

std::string SystemPath()
{
    const char* path = std::getenv("PATH");
    // getenv returns null when the variable is unset, and a string must not be built from null.
    return path != nullptr ? path : "/usr/bin:/bin";
}

// A fake xdg-open first on PATH. The runs are detached and may overlap, so
// each writes its arguments to a file of its own and renames it into the
// runs folder when complete: a run is seen whole or not at all.
class OpenActionsTest : public AppActionTest
{
protected:
    // The PATH value is built from bin, so bin has to stay declared before m_path: members are
    // constructed in the order of their declaration.
    OpenActionsTest() : m_path("PATH", (bin.Path() + ":" + SystemPath()).c_str())
    {
        // Both folders lie in the same temporary folder, so the script's mv is a plain rename and
        // a file appears in "runs" complete.
        fs::create_directory(bin.File("partial"));
        fs::create_directory(bin.File("runs"));
        const std::string script = bin.File("xdg-open");
        // printf repeats its format for each argument: one argument "a b" gives "a b|", while two
        // arguments give "a|b|". A target that was split on its way shows up in the text.
        std::ofstream(script) << "#!/bin/sh\nrun=$(mktemp '" << bin.File("partial") << "/XXXXXX') || exit 1\n"
                              << "printf '%s|' \"$@\" > \"$run\"\nmv \"$run\" '" << bin.File("runs")
                              << "/'\n";
        // Without the execute permission the search along PATH would pass over the script.
        chmod(script.c_str(), 0700);
    }

    // The arguments of every run, sorted: read once count runs are complete
    // (a watchdog far above any machine's pace ends the wait for a run that
    // never comes), and again a moment later to catch a run too many that
    // has not finished yet.
    std::vector<std::string> Runs(std::size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (RunCount() < count && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::vector<std::string> runs;
        for (const fs::directory_entry& entry : fs::directory_iterator(bin.File("runs")))
        {
            runs.push_back(ReadFile(entry.path().string()));
        }
        std::sort(runs.begin(), runs.end());
        return runs;
    }

    TestSupport::CTempFolder bin;

private:
    std::size_t RunCount() const
    {
        const fs::directory_iterator runs(bin.File("runs"));
        return static_cast<std::size_t>(std::distance(fs::begin(runs), fs::end(runs)));
    }

    TestSupport::CScopedEnvironmentVariable m_path;
};

TEST_F(OpenActionsTest, OnlyAdmittedTargetsReachTheDefaultHandler)
{
    WriteFile(files.File("manual.txt"), "x");
    WriteFile(files.File("tool.sh"), "#!/bin/sh\n");
    chmod(files.File("tool.sh").c_str(), 0700);
    WriteFile(files.File("launch.desktop"), "[Desktop Entry]\n");
    WriteFile(modelFolder.File("outside.txt"), "x");
    const std::string downloads = data.File("Downloads");
    fs::create_directory(downloads);
    const char* const programs[] = {"setup.exe", "tool.jar", "run.sh", "launch.desktop", "tool.py", "tool"};
    // These files get no execute permission, so their refusal cannot rest on that, unlike that of
    // tool.sh above.
    for (const char* name : programs)
    {
        WriteFile(downloads + "/" + name, "x");
    }
    WriteFile(downloads + "/manual.pdf", "x");
    // "rooted" finds manual.txt only under its second root, as the data folder has no such file at
    // its top.
    ASSERT_TRUE(
        LoadModel("<STRING id='url'/><STRING id='app' default='explorer.exe'/>"
                  "<ACTION id='open' type='OpenUrl' url_string_id='url' application_string_id='app'/>"
                  "<ACTION id='select' type='OpenUrl' url_string_id='url' application='explorer.exe'/>"
                  "<ACTION id='other' type='OpenUrl' url_string_id='url' application='/bin/rm'/>"
                  "<ACTION id='rooted' type='OpenUrl' url='manual.txt' root_path='" +
                  data.Path() + ";" + files.Path() +
                  "'/>"
                  "<ACTION id='folder' type='OpenDirectory' url_string_id='url'/>"
                  "<ACTION id='sentinel' type='OpenUrl' url='https://example.org/sentinel'/>"));
    // The string is set just before each run, so one action serves many targets.
    const auto open = [&](const char* action, const std::string& target)
    {
        String("url")->SetValue(target.c_str());
        Run(action);
    };
    open("open", "javascript:alert(1)");
    open("open", files.File("tool.sh"));
    open("open", files.File("launch.desktop"));
    open("open", "https://example.org/a\nb");
    open("open", modelFolder.File("outside.txt"));
    // Admitted, and must arrive as one argument with the space and the literal $HOME, which a
    // shell in between would have split and expanded.
    open("open", "https://example.org/a b?c=$HOME");
    // Refused because of the attachment; the same address without it is admitted below.
    open("open", "mailto:someone@example.org?attach=/etc/passwd");
    for (const char* name : programs)
    {
        open("open", downloads + "/" + name);
    }
    open("open", "mailto:someone@example.org");
    open("open", files.File("manual.txt"));
    open("open", downloads + "/manual.pdf");
    open("open", downloads);
    // With explorer.exe in the application attribute the folder that holds the file is opened;
    // "open" gets the same name through a string and opens the file itself.
    open("select", files.File("manual.txt"));
    // The named program is not started: the address goes to the default handler.
    open("other", "https://example.org/other");
    Run("rooted");
    open("folder", files.File("manual.txt"));
    open("folder", modelFolder.Path());
    Run("sentinel");
    // Listed in the order of the calls. manual.txt appears twice, from "open" and "rooted", and so
    // does its folder, from "select" and "folder".
    std::vector<std::string> expected{"https://example.org/a b?c=$HOME|",
                                      "mailto:someone@example.org|",
                                      files.File("manual.txt") + "|",
                                      downloads + "/manual.pdf|",
                                      downloads + "|",
                                      files.Path() + "|",
                                      "https://example.org/other|",
                                      files.File("manual.txt") + "|",
                                      files.Path() + "|",
                                      "https://example.org/sentinel|"};
    // Detached runs finish in no fixed order, so both lists are sorted before they are compared.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Runs(expected.size()), expected);
}
} // namespace
} // namespace Orvik::AppEngine::Testing

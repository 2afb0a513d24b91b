/*
 * Checks the in-memory message log in three stages: counting and filtering entries, reporting them
 * in a message box, and reporting them to a file. Box tests hand the log a recording box and
 * compare the captured icon, caption and text exactly. File tests write into a temporary folder
 * and read the result back as one string. A report can itself add a success entry to the log, so
 * the order of report calls on one log matters to the later expectations.
 */
#include "foundation/coreutilities/CMemMessageLog.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Orvik::Core::IMessageBox;
using Orvik::Core::IMessageLog;
using Orvik::CoreUtilities::CMemMessageLog;
using Orvik::TestSupport::CTempFolder;

constexpr int kError = IMessageLog::ErrorLevel;
constexpr int kWarning = IMessageLog::WarningLevel;
constexpr int kInfo = IMessageLog::InfoLevel;
// Starts with a newline because report lines are joined by leading newlines, so the text before it
// has none at its end.
const std::string kClosingLine = "\nToo many messages emitted, stopping now.";

// Records the boxes it is asked to show.
class CCapturedMessageBox : public IMessageBox
{
public:
    // Holds copies, so the text can still be checked after the report call has released its own
    // buffers.
    struct Call
    {
        std::string icon;
        std::string text;
        std::string caption;
    };

    // The three overrides differ only in the icon word. Text and caption must not be null, since
    // each is turned into a std::string.
    void ShowError(const char* text, const char* caption) override
    {
        m_calls.push_back({"error", text, caption});
    }
    void ShowWarning(const char* text, const char* caption) override
    {
        m_calls.push_back({"warning", text, caption});
    }
    void ShowInfo(const char* text, const char* caption) override
    {
        m_calls.push_back({"info", text, caption});
    }

    const std::vector<Call>& Calls() const { return m_calls; }

private:
    std::vector<Call> m_calls;
};

// Gives an empty string for a file that cannot be opened, so a comparison with "" does not tell an
// empty file from an absent one.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// Numbers start at 0: a count of 150 logs "bad 0" to "bad 149", each with verbosity 0.
void LogNumbered(CMemMessageLog& log, int level, const char* prefix, int count)
{
    for (int i = 0; i < count; ++i)
    {
        log.Log(level, (prefix + std::to_string(i)).c_str(), 0);
    }
}

TEST(MessageLogContent, CountsRemovesAndClearsByLevel)
{
    CMemMessageLog log;
    log.Log(kError, "e", 0);
    log.Log(kWarning, "w", 7);
    log.Log(kInfo, "i", 0);
    log.Log(kWarning, "w2", 0);
    EXPECT_EQ(log.GetCount(kWarning), 2);
    EXPECT_EQ(log.GetTotalCount(), 4);

    log.RemoveMessages(kWarning);
    EXPECT_EQ(log.GetCount(kWarning), 0);
    EXPECT_EQ(log.GetCount(kError), 1);
    // Four entries less the two warnings leave the error and the info.
    EXPECT_EQ(log.GetTotalCount(), 2);

    log.Clear();
    EXPECT_EQ(log.GetTotalCount(), 0);
}

TEST(MessageLogContent, DropsAndHidesMessagesAboveTheVerbosityThreshold)
{
    CMemMessageLog log;
    log.Log(kInfo, "detail", 5);
    // Hides "detail" (verbosity 5), which is already stored, without deleting it.
    log.SetVerbosityThreshold(2);
    // Verbosity 3 is above the threshold of 2, so this entry is discarded when logged. The next
    // one equals the threshold and is kept.
    log.Log(kInfo, "more detail", 3);
    log.Log(kInfo, "kept", 2);
    EXPECT_EQ(log.GetCount(kInfo), 1);
    EXPECT_EQ(log.GetTotalCount(), 1);
    // Raising the threshold brings "detail" back but not "more detail", so the total is 2 and not
    // 3.
    log.SetVerbosityThreshold(5);
    EXPECT_EQ(log.GetTotalCount(), 2);
}

TEST(LoadReportBox, ListsAtMostOneHundredErrorsThenTheClosingLine)
{
    CMemMessageLog log;
    LogNumbered(log, kError, "bad ", 150);
    CCapturedMessageBox box;
    // The name in the heading loses its folder and only its last extension: "/skins/My.Skin.xml"
    // becomes "My.Skin".
    log.ShowMessageLogReport(box, false, false, "/skins/My.Skin.xml");

    std::string expected = "There were errors while loading My.Skin:";
    for (int i = 0; i < 100; ++i)
    {
        expected += "\n- error: bad " + std::to_string(i);
    }
    expected += kClosingLine;
    ASSERT_EQ(box.Calls().size(), 1u);
    EXPECT_EQ(box.Calls()[0].icon, "error");
    EXPECT_EQ(box.Calls()[0].text, expected);
    EXPECT_EQ(box.Calls()[0].caption, "SKML Loading Error");
}

TEST(LoadReportBox, StopsAtTheEntryAfterTheHundredthLineEvenWhenItWouldNotBeShown)
{
    CMemMessageLog stopped;
    LogNumbered(stopped, kError, "bad ", 100);
    // This is entry 101. Infos are not asked for, yet reaching it with 100 lines already listed is
    // enough to add the closing line.
    stopped.Log(kInfo, "hidden", 0);
    CCapturedMessageBox box;
    stopped.ShowMessageLogReport(box, false, false, nullptr);

    CMemMessageLog exact;
    // With exactly 100 entries nothing follows the last line, so the text ends at "bad 99" without
    // the closing line.
    LogNumbered(exact, kError, "bad ", 100);
    exact.ShowMessageLogReport(box, false, false, nullptr);

    ASSERT_EQ(box.Calls().size(), 2u);
    EXPECT_TRUE(box.Calls()[0].text.ends_with("\n- error: bad 99" + kClosingLine));
    EXPECT_TRUE(box.Calls()[1].text.ends_with("\n- error: bad 99"));
    EXPECT_TRUE(box.Calls()[1].text.starts_with("There were errors while loading the skin:\n"));
}

TEST(LoadReportBox, ErrorsListWarningsAndInfosOnlyWhenAsked)
{
    CMemMessageLog log;
    log.Log(kInfo, "note", 0);
    log.Log(kError, "bad", 0);
    log.Log(kWarning, "odd", 0);
    // Level 7 is none of the three known levels, and the entry is expected in neither box, even
    // with both flags set.
    log.Log(7, "other", 0);
    CCapturedMessageBox box;
    log.ShowMessageLogReport(box, false, false, "a.xml");
    // The first flag adds warnings and the second infos. Lines keep the order of logging, so the
    // info comes before the error instead of being grouped by level.
    log.ShowMessageLogReport(box, true, true, "a.xml");

    ASSERT_EQ(box.Calls().size(), 2u);
    EXPECT_EQ(box.Calls()[0].text, "There were errors while loading a:\n- error: bad");
    EXPECT_EQ(box.Calls()[1].text,
              "There were errors while loading a:\n- info: note\n- error: bad\n- warning: odd");
}

TEST(LoadReportBox, WarningsOnlyShowAWarningBox)
{
    CMemMessageLog log;
    log.Log(kWarning, "odd", 0);
    log.Log(kInfo, "note", 0);
    CCapturedMessageBox box;
    // An empty path gives the same "the skin" wording as a null one.
    log.ShowMessageLogReport(box, true, false, "");
    log.ShowMessageLogReport(box, true, true, "");

    ASSERT_EQ(box.Calls().size(), 2u);
    EXPECT_EQ(box.Calls()[0].icon, "warning");
    EXPECT_EQ(box.Calls()[0].caption, "SKML Warning");
    EXPECT_EQ(box.Calls()[0].text, "There were warnings while loading the skin:\n- warning: odd");
    EXPECT_EQ(box.Calls()[1].text,
              "There were warnings while loading the skin:\n- warning: odd\n- info: note");
    // The count would be 2 if the report had added its success entry.
    EXPECT_EQ(log.GetCount(kInfo), 1) << "nothing is recorded while there are warnings to show";
}

TEST(LoadReportBox, HiddenWarningsCountAsASuccessfulLoad)
{
    CMemMessageLog log;
    log.Log(kWarning, "odd", 0);
    CCapturedMessageBox box;
    // With warnings not asked for and no errors, the load counts as successful. No box appears
    // because infos are off too, but the success entry is still logged, which makes the info count
    // 1.
    log.ShowMessageLogReport(box, false, false, "skin.xml");
    EXPECT_TRUE(box.Calls().empty());
    EXPECT_EQ(log.GetCount(kInfo), 1);

    // Lists the success entry left by the first call. It appears once, so the second report does
    // not add another.
    log.ShowMessageLogReport(box, false, true, "skin.xml");
    ASSERT_EQ(box.Calls().size(), 1u);
    EXPECT_EQ(box.Calls()[0].text, "Information logged while loading skin:\n- Skin loading successful");
}

TEST(LoadReportBox, InfosOnlyShowAnInformationBoxWithoutLevelWords)
{
    CMemMessageLog log;
    log.Log(kInfo, "loaded 3 fonts", 0);
    CCapturedMessageBox box;
    log.ShowMessageLogReport(box, true, true, "/s/main.xml");

    ASSERT_EQ(box.Calls().size(), 1u);
    EXPECT_EQ(box.Calls()[0].icon, "info");
    EXPECT_EQ(box.Calls()[0].caption, "SKML Info");
    EXPECT_EQ(box.Calls()[0].text,
              "Information logged while loading main:\n- loaded 3 fonts\n- Skin loading successful");
}

TEST(LoadReportBox, ManyInfosAreCutAfterOneHundredLines)
{
    CMemMessageLog log;
    // The success entry added by the report becomes entry 101, so the box ends with the closing
    // line after "note 99" and never shows the success text.
    LogNumbered(log, kInfo, "note ", 100);
    CCapturedMessageBox box;
    log.ShowMessageLogReport(box, false, true, nullptr);
    ASSERT_EQ(box.Calls().size(), 1u);
    EXPECT_TRUE(box.Calls()[0].text.ends_with("\n- note 99" + kClosingLine));
}

TEST(LoadReportFile, WritesTheHeaderAndEveryEntryWithoutLimit)
{
    CTempFolder folder;
    CMemMessageLog log;
    LogNumbered(log, kError, "bad ", 150);
    log.Log(kWarning, "odd", 0);
    // A message with a line break is written unchanged and takes up two lines of the file.
    log.Log(kInfo, "two\nlines", 0);
    // Both flags are off, yet the warning and the info are expected as well: once there are
    // errors, the file lists every entry. A null path reads "the SKML file" here, unlike the "the
    // skin" of the box.
    log.WriteMessageLogReport(folder.File("report.txt").c_str(), false, false, nullptr);

    std::string expected = "There were errors while loading the SKML file:\n";
    for (int i = 0; i < 150; ++i)
    {
        expected += "bad " + std::to_string(i) + "\n";
    }
    expected += "odd\ntwo\nlines\n";
    EXPECT_EQ(ReadFile(folder.File("report.txt")), expected);
}

TEST(LoadReportFile, WritesWarningsAndInfosUnderTheWarningHeader)
{
    CTempFolder folder;
    CMemMessageLog log;
    log.Log(kWarning, "odd", 0);
    log.Log(kInfo, "note", 0);
    // Infos are not asked for, but "note" is still written because the warning heading applies.
    log.WriteMessageLogReport(folder.File("report.txt").c_str(), true, false, "/skins/dark.xml");
    EXPECT_EQ(ReadFile(folder.File("report.txt")), "There were warnings while loading dark:\nodd\nnote\n");
}

TEST(LoadReportFile, ASuccessfulLoadWritesItsInfosOnlyWhenAsked)
{
    CTempFolder folder;
    CMemMessageLog log;
    log.Log(kWarning, "odd", 0);
    log.Log(kInfo, "note", 0);
    // Counts as a success because warnings are off. Nothing is written, but the success entry is
    // logged.
    log.WriteMessageLogReport(folder.File("quiet.txt").c_str(), false, false, "dark.xml");
    // A successful load is written without a heading and without the warning. The success line
    // appears once although this is the second report.
    log.WriteMessageLogReport(folder.File("infos.txt").c_str(), false, true, "dark.xml");
    EXPECT_EQ(ReadFile(folder.File("quiet.txt")), "");
    EXPECT_EQ(ReadFile(folder.File("infos.txt")), "note\nSkin loading successful\n");
}

TEST(LoadReportFile, ABoxAndAFileReportRecordTheSuccessOnce)
{
    CTempFolder folder;
    CMemMessageLog log;
    log.Log(kInfo, "note", 0);
    CCapturedMessageBox box;
    log.ShowMessageLogReport(box, true, true, "skin.xml");
    // The box report has already logged the success, so the file report reuses that entry and the
    // count stays at 2: "note" and the success line.
    log.WriteMessageLogReport(folder.File("report.txt").c_str(), true, true, "skin.xml");

    EXPECT_EQ(log.GetCount(kInfo), 2);
    EXPECT_EQ(ReadFile(folder.File("report.txt")), "note\nSkin loading successful\n");
}

TEST(LoadReportFile, AReportFileThatCannotBeOpenedIsSkipped)
{
    CTempFolder folder;
    CMemMessageLog log;
    log.Log(kError, "bad", 0);
    // The test never creates the "missing" subfolder, so the file cannot be opened. This call and
    // the one with a null file name must return normally and leave the log with its single entry.
    log.WriteMessageLogReport(folder.File("missing/report.txt").c_str(), true, true, nullptr);
    log.WriteMessageLogReport(nullptr, true, true, nullptr);
    EXPECT_EQ(log.GetTotalCount(), 1);
}
} // namespace

/*
 * Runs skin documents whose variables take their value from a build-time script, and checks the
 * substituted attributes, the number of engine starts and the logged messages. Most tests write a
 * script and a skin into a temporary folder, parse the skin by its path and read the results back
 * from an element trace and a recording log. The fake engine is there while a scope object lives,
 * so that object has to exist before the parse.
 */
#include "skin/parser/CSkinParser.h"
#include "skin/parser/tests/CFakeBuildTimeScriptEngine.h"
#include "skin/parser/tests/SkinParserTestSupport.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Orvik::AppEngine
{
namespace
{
using Testing::CElementTrace;
using Testing::CRecordingLog;

TEST(SkinParserScripts, TheRootsScriptsServeVariableScripts)
{
    // Declared first and so destroyed last: the engine outlives the parser that uses it.
    Testing::CFakeScriptEngineScope engine;
    TestSupport::CTempFolder folder;
    // The unnamed stream is closed at the end of the statement, so the script is on disk before
    // the parser looks for it.
    std::ofstream(folder.File("build.as")) << "answer=42\n";
    std::ofstream(folder.File("main.xml")) << "<SKIN build_time_script_include='build.as'><VARIABLE id='a' "
                                              "script='answer' formula='1' value='2'/>"
                                              "<A v='$a$'/><VARIABLE id='b' script='missing'/></SKIN>";
    CRecordingLog log;
    CSkinParser parser(&log);
    CElementTrace trace;
    trace.Register(parser, {"A"});
    parser.SetRootElementName("SKIN");
    // The script 'missing' has no entry in build.as, which fails the parse, but the A element
    // before it has already been delivered with 42.
    EXPECT_FALSE(parser.ParseFile(folder.File("main.xml").c_str()));
    EXPECT_EQ(trace.text, "<A v=42></A>") << "the script wins over formula and value";
    EXPECT_TRUE(log.Has(Core::IMessageLog::ErrorLevel, "unknown expression"));
}

TEST(SkinParserScripts, EachParseThatRunsAScriptStartsItsOwnEngineAndNoOtherDoes)
{
    Testing::CFakeScriptEngineScope engine;
    TestSupport::CTempFolder folder;
    std::ofstream(folder.File("build.as")) << "answer=42\n";
    std::ofstream(folder.File("scripted.xml"))
        << "<SKIN build_time_script_include='build.as'><VARIABLE id='a' "
           "script='answer'/><VARIABLE id='b' script='answer'/>"
           "<A v='$a$$b$'/></SKIN>";
    std::ofstream(folder.File("plain.xml")) << "<SKIN><VARIABLE id='a' value='1'/><A v='$a$'/></SKIN>";
    std::ofstream(folder.File("variable.xml"))
        << "<SKIN><VARIABLE id='a' script='answer'/><A v='$a$'/></SKIN>";
    struct Step
    {
        const char* file;
        bool parsed;
        const char* trace;
        int starts;
    };
    // The order matters, because one parser runs all four steps. The plain skin comes before and
    // after the scripted one to show that neither run starts an engine. In the scripted skin two
    // variables share one start, and 42 twice gives 4242.
    const Step steps[] = {
        {"plain.xml", true, "<A v=1></A>", 0},
        {"scripted.xml", true, "<A v=4242></A>", 1},
        {"plain.xml", true, "<A v=1></A>", 0},
        // A fresh engine: the earlier parse's script is gone.
        {"variable.xml", false, "<A v=$a$></A>", 1},
    };
    CRecordingLog log;
    CSkinParser parser(&log);
    CElementTrace trace;
    trace.Register(parser, {"A"});
    parser.SetRootElementName("SKIN");
    for (const Step& step : steps)
    {
        trace.text.clear();
        // The counter runs on across the steps, so each step is judged by the difference.
        const int before = Testing::CFakeBuildTimeScriptEngine::initCount;
        EXPECT_EQ(parser.ParseFile(folder.File(step.file).c_str()), step.parsed) << step.file << log.All();
        EXPECT_EQ(trace.text, step.trace) << step.file;
        EXPECT_EQ(Testing::CFakeBuildTimeScriptEngine::initCount - before, step.starts) << step.file;
    }
}

TEST(SkinParserScripts, WithoutAnEngineTheIncludeIsAWarning)
{
    TestSupport::CTempFolder folder;
    std::ofstream(folder.File("build.as")) << "answer=42\n";
    std::ofstream(folder.File("main.xml")) << "<SKIN build_time_script_include='build.as'/>";
    CRecordingLog log;
    CSkinParser parser(&log);
    parser.SetRootElementName("SKIN");
    // The skin has no script variable, so the skipped include costs a warning and the parse still
    // succeeds.
    EXPECT_TRUE(parser.ParseFile(folder.File("main.xml").c_str()));
    EXPECT_TRUE(log.Has(Core::IMessageLog::WarningLevel,
                        "build_time_script_include: no build-time script engine is installed; '" +
                            folder.File("build.as") + "' is not loaded."))
        << log.All();
}

TEST(SkinParserScripts, AScriptOutsideTheAllowedFoldersCountsAsMissing)
{
    Testing::CFakeScriptEngineScope engine;
    TestSupport::CTempFolder folder;
    CRecordingLog log;
    CSkinParser parser(&log);
    parser.SetRootElementName("SKIN");
    // The refused include is logged as an error, yet the parse itself returns true.
    EXPECT_TRUE(parser.ParseString("<SKIN build_time_script_include='/etc/passwd'/>"));
    EXPECT_TRUE(log.Has(Core::IMessageLog::ErrorLevel, "/etc/passwd: file does not exist")) << log.All();
}
} // namespace
} // namespace Orvik::AppEngine

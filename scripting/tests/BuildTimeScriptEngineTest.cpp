/*
 * Drives the skin parser over files in a temporary folder to check its build-time scripts from end
 * to end. Three parses follow one another: a skin whose script includes a permitted library, one
 * whose script never finishes, and a rewritten main.xml whose include leads into a folder that was
 * not allowed. Results arrive through an element handler, and failures through the log.
 */
#include "foundation/containers/INamedAttributes.h"
#include "scripting/guards/ScriptLimits.h"
#include "scripting/tests/ScriptTestSupport.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/IBuildTimeScriptEngine.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Orvik::AngelScriptEngine
{
namespace
{
// The suite's load-time registrations install the maker, as the module's do.
TEST(BuildTimeScriptEngine, SkinParsersRunTheirBuildTimeScripts)
{
    ASSERT_NE(AppEngine::GetBuildTimeScriptEngineMaker(), nullptr);
    // The skin's scripts include a library from another folder the parser
    // may read; a folder it may not read stays closed to them.
    TestSupport::CTempFolder root;
    std::filesystem::create_directories(root.File("skin"));
    std::filesystem::create_directories(root.File("library"));
    std::filesystem::create_directories(root.File("private"));
    std::ofstream(root.File("library/helpers.as")) << "string twice(int n) { return formatInt(2 * n); }\n";
    std::ofstream(root.File("private/secret.as")) << "string secret() { return \"x\"; }\n";
    // The result passes through two files: answer calls twice(21) from the library, which formats
    // 2 * 21 as "42".
    std::ofstream(root.File("skin/build.as"))
        << "#include \"../library/helpers.as\"\nstring answer() { return twice(21); }\n";
    std::ofstream(root.File("skin/other.as")) << "#include \"../private/secret.as\"\n";
    std::ofstream(root.File("skin/main.xml"))
        << "<SKIN build_time_script_include='build.as'><VARIABLE id='a' script='return answer();'/>"
           "<A v='$a$'/></SKIN>";
    std::ofstream(root.File("skin/stuck.xml"))
        << "<SKIN><VARIABLE id='b' script='while (true) {} return \"x\";' value='kept'/><A v='$b$'/></SKIN>";
    Testing::CScriptLog log;
    AppEngine::CSkinParser parser(&log);
    System::CAllowedFolders folders;
    // The library folder is granted explicitly, while private is left out. The skin's own folder
    // needs no entry for build.as to load.
    folders.AddReadFolder(root.File("library").c_str());
    parser.SetAllowedFolders(folders);
    parser.SetRootElementName("SKIN");
    std::vector<std::string> values;
    parser.RegisterStartElementHandler("A",
                                       [&](Containers::INamedAttributes& attributes)
                                       {
                                           // By the time the handler runs, $a$ in the attribute
                                           // has been replaced by the script's result.
                                           values.push_back(attributes.GetValue("v"));
                                           return true;
                                       });
    parser.ParseFile(root.File("skin/main.xml").c_str());
    // This has to stop the test on failure, because values[0] would be out of range if the handler
    // had not run.
    ASSERT_EQ(values.size(), 1U) << log.All();
    EXPECT_EQ(values[0], "42") << log.All();
    EXPECT_EQ(log.Count(Testing::kError), 0) << log.All();

    SScriptLimits limits = Testing::TestLimits();
    // A short limit ends the endless loop quickly. The usual test limits are put back right after
    // the parse so that later scripts do not run under 50 ms.
    limits.runTime = std::chrono::milliseconds(50);
    SetScriptLimitsForTests(limits);
    parser.ParseFile(root.File("skin/stuck.xml").c_str());
    SetScriptLimitsForTests(Testing::TestLimits());
    EXPECT_EQ(log.Count(Testing::kError, "ran longer than 50 ms"), 1)
        << "build-time scripts obey the limits\n"
        << log.All();

    std::ofstream(root.File("skin/main.xml")) << "<SKIN build_time_script_include='other.as'/>";
    // A separate log and parser keep the timeout error of the previous parse out of this count.
    Testing::CScriptLog closedLog;
    AppEngine::CSkinParser closedParser(&closedLog);
    closedParser.SetAllowedFolders(folders);
    closedParser.SetRootElementName("SKIN");
    closedParser.ParseFile(root.File("skin/main.xml").c_str());
    // At least one is enough, as the file name may appear in more than one message.
    EXPECT_GE(closedLog.Count(Testing::kError, "secret.as"), 1) << closedLog.All();
}
} // namespace
} // namespace Orvik::AngelScriptEngine

#include "foundation/containers/INamedAttributes.h"
#include "scripting/ScriptLimits.h"
#include "scripting/tests/ScriptTestSupport.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/IBuildTimeScriptEngine.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Orvik::AngelScriptEngine
{
namespace
{
// The suite's load-time registrations install the maker, as the module's do.
TEST(BuildTimeScriptEngine, SkinParsersRunTheirBuildTimeScripts)
{
    ASSERT_NE(AppEngine::GetBuildTimeScriptEngineMaker(), nullptr);
    TestSupport::CTempFolder folder;
    std::ofstream(folder.File("helpers.as")) << "string twice(int n) { return formatInt(2 * n); }\n";
    std::ofstream(folder.File("build.as"))
        << "#include \"helpers.as\"\nstring answer() { return twice(21); }\n";
    std::ofstream(folder.File("main.xml"))
        << "<SKIN build_time_script_include='build.as'><VARIABLE id='a' script='return answer();'/>"
           "<A v='$a$'/><VARIABLE id='b' script='while (true) {} return \"x\";' value='kept'/><A "
           "v='$b$'/></SKIN>";
    Testing::CScriptLog log;
    AppEngine::CSkinParser parser(&log);
    System::CAllowedFolders folders;
    folders.AddReadFolder(folder.Path().c_str());
    parser.SetAllowedFolders(folders);
    parser.SetRootElementName("SKIN");
    std::vector<std::string> values;
    parser.RegisterStartElementHandler("A",
                                       [&](Containers::INamedAttributes& attributes)
                                       {
                                           values.push_back(attributes.GetValue("v"));
                                           return true;
                                       });
    SScriptLimits limits;
    limits.runTime = std::chrono::milliseconds(50);
    SetScriptLimitsForTests(limits);
    parser.ParseFile(folder.File("main.xml").c_str());
    SetScriptLimitsForTests(SScriptLimits());
    ASSERT_GE(values.size(), 1U) << log.All();
    EXPECT_EQ(values[0], "42") << log.All();
    EXPECT_EQ(log.Count(Testing::kError, "ran longer than 50 ms"), 1)
        << "build-time scripts obey the limits\n"
        << log.All();
}
} // namespace
} // namespace Orvik::AngelScriptEngine

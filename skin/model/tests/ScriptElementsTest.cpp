/*
 * Checks what SCRIPT and SCRIPT_OBJECT_CLASS elements hand to the script engine when a model
 * document is loaded. A recording factory gives the model a recording engine, which notes each
 * section's name and line offset and each object's class before the tests compare them with the
 * document. The fixture installs that factory before a test's first Load, and the tests reach the
 * engine through the factory's last pointer. Refused elements are checked through the result of
 * Load and the exact text in the log.
 */
#include "skin/model/tests/RuntimeElementsTestSupport.h"

#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
// Records each section with its line offset, and the object classes.
class CLineRecordingEngine : public CFakeAppScriptEngine
{
public:
    bool AddScriptSection(const char* name, const char* code, Core::IMessageLog* log, int offset) override
    {
        lines.push_back(std::string(name) + "@" + std::to_string(offset));
        // The base keeps its own list of sections, which the preprocessing test reads, so the call
        // must still be forwarded.
        return CFakeAppScriptEngine::AddScriptSection(name, code, log, offset);
    }
    bool SetObjectClass(const char* id, const char* className) override
    {
        // emplace leaves an existing entry alone and returns false, so a repeated id reports
        // failure and the first class stays.
        return classes.emplace(id, className).second;
    }
    std::vector<std::string> lines;
    std::map<std::string, std::string> classes;
};

class CLineRecordingFactory : public IAppScriptEngineFactory
{
public:
    IAppScriptEngine* CreateScriptEngine(const CScriptEngineOptions&) override
    {
        last = new CLineRecordingEngine();
        return last;
    }
    CLineRecordingEngine* last = nullptr;
};

class ScriptElementTest : public RuntimeElementsTest
{
protected:
    // This replaces the factory set by the base constructor. A later MakeFactory call puts the
    // base's engines back.
    ScriptElementTest() { factory->SetScriptEngineFactory(&recording); }
    CLineRecordingFactory recording;
};

TEST_F(ScriptElementTest, SectionsAreNumberedPerFileWithTheirLineOffsets)
{
    const std::string path = folder.File("model.model");
    ASSERT_TRUE(Load(
        "<MODEL>\n<SCRIPT script='int a;'/>\n\n<SCRIPT script='int b;' src='ignored.as'/>\n</MODEL>", true));
    ASSERT_NE(recording.last, nullptr);
    // The first SCRIPT is on the second line, so its offset is 1; the blank line after it puts the
    // next one at offset 3. Inline code wins over src: no file is added for ignored.as.
    EXPECT_EQ(recording.last->lines, (std::vector<std::string>{path + "#1@1", path + "#2@3"}));
    EXPECT_TRUE(recording.last->files.empty());
}

TEST_F(ScriptElementTest, FilesAreAddedOrPreprocessed)
{
    const std::string script = Write("code.as", "string f = \"$_FILE_$\"; string v = \"$_SKML_VERSION_$\";");
    ASSERT_TRUE(Load("<MODEL><SCRIPT src='code.as'/><SCRIPT script='' src='code.as'/><SCRIPT src=''/>"
                     "<SCRIPT src='code.as' preprocess='true'/></MODEL>",
                     true));
    ASSERT_NE(recording.last, nullptr);
    // Two of the four elements add the file by its path. Only the one with preprocess set becomes
    // a section, with its placeholders already replaced.
    EXPECT_EQ(recording.last->files, (std::vector<std::string>{script, script}));
    ASSERT_EQ(recording.last->sections.size(), 1U);
    EXPECT_EQ(recording.last->sections[0],
              script + "#1:string f = \"" + script + "\"; string v = \"2.7.4\";");
    EXPECT_EQ(recording.last->lines, std::vector<std::string>{script + "#1@0"});
}

TEST_F(ScriptElementTest, FailuresAndTheirMessages)
{
    EXPECT_FALSE(Load("<MODEL><SCRIPT/></MODEL>", true));
    EXPECT_EQ(Count("SCRIPT: missing mandatory src attribute."), 1);
    EXPECT_FALSE(Load("<MODEL><SCRIPT src='/etc/hostname'/></MODEL>", true));
    EXPECT_EQ(Count("Failed to load file '/etc/hostname'"), 1);
    // With preprocess set, an unreadable file is still logged as an error but no longer fails the
    // load. The log is not cleared in between, so the count goes from 1 to 2.
    EXPECT_TRUE(Load("<MODEL><SCRIPT src='/etc/hostname' preprocess='1'/></MODEL>", true));
    EXPECT_EQ(Count("Failed to load file '/etc/hostname'"), 2);
}

TEST_F(ScriptElementTest, WithoutAnEngineScriptsAndClassesWarnAndFail)
{
    factory->SetScriptEngineFactory(nullptr);
    EXPECT_FALSE(Load("<MODEL><SCRIPT script='x'/></MODEL>", true));
    EXPECT_FALSE(Load("<MODEL><SCRIPT_OBJECT_CLASS object_id='a' class_name='Knob'/></MODEL>", true));
    // SCRIPT_OBJECT_CLASS logs the same text as SCRIPT, so the two loads together give 2.
    EXPECT_EQ(Count("SCRIPT: current engine does not supports scripts."), 2);
    EXPECT_TRUE(
        log.Has(Core::IMessageLog::WarningLevel, "SCRIPT: current engine does not supports scripts."));
}

TEST_F(ScriptElementTest, SecondObjectClassKeepsTheFirst)
{
    EXPECT_FALSE(Load("<MODEL><SCRIPT_OBJECT_CLASS object_id='a' class_name='Knob'/>"
                      "<SCRIPT_OBJECT_CLASS object_id='a' class_name='Slider'/></MODEL>",
                      true));
    ASSERT_NE(recording.last, nullptr);
    EXPECT_EQ(recording.last->classes.at("a"), "Knob");
}

TEST_F(ScriptElementTest, ScriptInsideAnItemModelIsRefused)
{
    CSkinModel parent(&timers, &invoker, nullptr, &log);
    parent.SetScriptEngineFactory(&recording);
    MakeFactory(&parent);
    EXPECT_FALSE(Load("<MODEL><SCRIPT script='x'/></MODEL>", true));
    EXPECT_EQ(Count("cannot use SCRIPT tag inside of a collection - tag is ignored."), 1);
}
} // namespace
} // namespace Orvik::AppEngine::Testing

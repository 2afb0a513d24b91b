/*
 * Checks the staged build of a model and the reading of text files. Commands queued on the factory
 * run by stage when BuildModel is called, and the stage names are taken from the info entries of
 * the log and compared with the list for the mode. Traced commands push their names into a vector
 * owned by the test, which shows the order of runs. Other tests load whole documents or write
 * files of chosen sizes and look at the resulting model, log and buffer.
 */
#include "skin/model/tests/SkinModelFactoryTestSupport.h"

#include "skin/model/LoadTextFile.h"

#include "datamodel/objects/CCaptureParam.h"
#include "foundation/containers/CNamedAttributes.h"
#include "skin/parser/skinmodel/CModelState.h"
#include "testsupport/CWatchedFifo.h"

#include <optional>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
// A command that records its run in a shared trace and returns a result.
class CTracedCommand : public Core::TIReturnCommand<bool>
{
public:
    // The trace is held by reference, so a command must not run after the test's vector is gone.
    CTracedCommand(std::vector<std::string>& trace, std::string name, bool result)
        : m_trace(trace), m_name(std::move(name)), m_result(result)
    {
    }
    bool Execute() override
    {
        m_trace.push_back(m_name);
        return m_result;
    }

private:
    std::vector<std::string>& m_trace;
    std::string m_name;
    bool m_result;
};

// The count commands are plain commands.
class CCountCommand : public Core::ICommand
{
public:
    CCountCommand(std::vector<std::string>& trace) : m_trace(trace) {}
    // Returns nothing, so unlike the traced commands a count cannot report a failure to the build.
    void Execute() override { m_trace.push_back("count"); }

private:
    std::vector<std::string>& m_trace;
};

// The lists are compared entry by entry with the log, so wording and order both matter. This one
// is for a model without a script engine.
const std::vector<std::string> kTopLevel = {"Pre-Linking objects (managing dynamic collections)...",
                                            "Pre-Compiling Collections...",
                                            "Storing objects information...",
                                            "Setting up collections count...",
                                            "Linking objects...",
                                            "Executing Post Build Commands",
                                            "Cleaning..."};
// An engine adds three stages at fixed places: the script model is pre-compiled before the objects
// information is stored and built after it, and scripts are compiled before counts and links.
const std::vector<std::string> kTopLevelWithScripts = {
    "Pre-Linking objects (managing dynamic collections)...",
    "Pre-Compiling Collections...",
    "Pre-Compiling Script Model...",
    "Storing objects information...",
    "Building Script Model...",
    "Compiling Scripts...",
    "Setting up collections count...",
    "Linking objects...",
    "Executing Post Build Commands",
    "Cleaning..."};
// A collection item compiles its scripts but has no stage for pre-compiling collections or for the
// script model.
const std::vector<std::string> kItemWithScripts = {"Pre-Linking objects (managing dynamic collections)...",
                                                   "Storing objects information...",
                                                   "Compiling Scripts...",
                                                   "Setting up collections count...",
                                                   "Linking objects...",
                                                   "Executing Post Build Commands",
                                                   "Cleaning..."};
// A template item has no script stage, although an engine exists, and does not store objects
// information.
const std::vector<std::string> kTemplateItem = {"Pre-Linking objects (managing dynamic collections)...",
                                                "Pre-Compiling Collections...",
                                                "Setting up collections count...",
                                                "Linking objects...",
                                                "Executing Post Build Commands",
                                                "Cleaning..."};

struct ModeCase
{
    const char* name;
    bool parent;
    bool templateItem;
    bool engine;
    const std::vector<std::string>* stages;
    bool enabledAfter;
};

class BuildModesTest : public SkinModelFactoryTest, public ::testing::WithParamInterface<ModeCase>
{
protected:
    // Stage names are logged at info level; warnings and errors are left out of the list.
    std::vector<std::string> Stages() const
    {
        std::vector<std::string> stages;
        for (const CRecordingLog::Entry& entry : log.entries)
        {
            if (entry.level == kInfo)
            {
                stages.push_back(entry.text);
            }
        }
        return stages;
    }
};

TEST_P(BuildModesTest, StagesRunInOrderForTheMode)
{
    CSkinModel parent(nullptr, nullptr, nullptr, &log);
    parent.SetScriptEngineFactory(&engines);
    ISkinModel* target = &model;
    if (GetParam().parent)
    {
        MakeFactory(&parent);
        target = &parent;
    }
    if (GetParam().engine)
    {
        // Asking for the engine is what creates it. This call alone separates TopLevelWithScripts
        // from TopLevel; for an item the engine belongs to the parent.
        ASSERT_NE(target->GetScriptEngine(), nullptr);
    }
    const Containers::CNamedAttributes attributes;
    ASSERT_TRUE(factory->OnModelStart(attributes, GetParam().templateItem));
    EXPECT_FALSE(model.IsEnabled());
    // Drops what the start logged, so that the list holds the stages of BuildModel alone.
    log.entries.clear();
    EXPECT_TRUE(factory->BuildModel()) << log.All();
    EXPECT_EQ(Stages(), *GetParam().stages);
    EXPECT_EQ(model.IsEnabled(), GetParam().enabledAfter);
    if (GetParam().engine)
    {
        // The collection item expects a built engine although its list lacks "Building Script
        // Model...". It shares the compile stage with the top level, and the template item has
        // neither.
        EXPECT_EQ(engines.last->built, !GetParam().templateItem);
    }
    // The factory may point to parent, a local of this test, so it is released before parent is
    // destroyed.
    factory.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BuildModesTest,
    ::testing::Values(ModeCase{"TopLevel", false, false, false, &kTopLevel, true},
                      ModeCase{"TopLevelWithScripts", false, false, true, &kTopLevelWithScripts, true},
                      ModeCase{"CollectionItem", true, false, true, &kItemWithScripts, true},
                      ModeCase{"TemplateItem", true, true, true, &kTemplateItem, false}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

TEST_F(SkinModelFactoryTest, ResultsAreFoldedWithoutStoppingAndCountsWaitForSuccess)
{
    std::vector<std::string> trace;
    factory->AddPreLinkCommand(new CTracedCommand(trace, "pre-link", false));
    factory->AddCollectionCountCommand(new CCountCommand(trace));
    factory->AddLinkCommand(new CTracedCommand(trace, "link 1", false));
    factory->AddLinkCommand(new CTracedCommand(trace, "link 2", true));
    factory->AddPostBuildCommand(new CTracedCommand(trace, "post-build", true));
    EXPECT_FALSE(factory->BuildModel());
    // Failures do not stop later commands: link 2 and post-build still run, and the failure shows
    // in the overall result. The count is the exception, skipped after the failed pre-link
    // although its stage is still logged.
    EXPECT_EQ(trace, (std::vector<std::string>{"pre-link", "link 1", "link 2", "post-build"}));
    EXPECT_TRUE(log.Has(kInfo, "Setting up collections count..."));
    trace.clear();
    // The first build empties the queues, so a second has nothing to run and succeeds.
    EXPECT_TRUE(factory->BuildModel());
    EXPECT_TRUE(trace.empty());
}

TEST_F(SkinModelFactoryTest, CountsRunAfterASuccessfulStart)
{
    std::vector<std::string> trace;
    factory->AddCollectionCountCommand(new CCountCommand(trace));
    factory->AddLinkCommand(new CTracedCommand(trace, "link", true));
    EXPECT_TRUE(factory->BuildModel());
    // The link was added last and the count still comes first by stage, ahead of linking.
    EXPECT_EQ(trace, (std::vector<std::string>{"count", "link"}));
}

TEST_F(SkinModelFactoryTest, ASavedStateIsAppliedAtTheEndAndTheModelEnabled)
{
    CModelState state;
    // 0.75 lies within the range and differs from the default of 0.25, so finding it shows that
    // the state is applied after the default.
    state.GetParams().emplace_back("p", 0.75);
    factory->SetStateToRestore(&state);
    ASSERT_TRUE(Load(R"(<MODEL><PARAM id="p" max="1" default="0.25" persistent="1"/></MODEL>)", true))
        << log.All();
    ASSERT_NE(Param("p"), nullptr);
    EXPECT_EQ(Param("p")->GetValue(), 0.75);
    EXPECT_TRUE(model.IsEnabled());
}

TEST_F(SkinModelFactoryTest, AWorkerBuildLeavesTheModelDisabled)
{
    // With this off the build itself still succeeds, and switching the model on is left to the
    // caller.
    factory->SetEnableAtEnd(false);
    ASSERT_TRUE(Load("<MODEL/>", true));
    EXPECT_FALSE(model.IsEnabled());
}

TEST_F(SkinModelFactoryTest, ItemObjectsJoinTheParentAndADuplicateFailsTheItem)
{
    CSkinModel parent(nullptr, nullptr, nullptr, &log);
    // The id is taken in the parent before the item is built, so the item's own 'taken' clashes
    // when its objects are stored there. 'fresh' still gets in, as one clash does not stop the
    // rest.
    parent.RegisterObject("taken", new DataModel::Objects::CCaptureParam(), nullptr, 1);
    MakeFactory(&parent);
    model.RegisterObject("fresh", new DataModel::Objects::CCaptureParam(), nullptr, 1);
    model.RegisterObject("taken", new DataModel::Objects::CCaptureParam(), nullptr, 1);
    EXPECT_FALSE(factory->BuildModel());
    EXPECT_NE(parent.GetObjectsDictionary()->Find("fresh"), nullptr);
    EXPECT_TRUE(log.Has(kError, "'taken' : this object identifier already exists, use another identifier."));
    // The factory points to the parent and goes first. The parent is then emptied while the
    // fixture's model, where the item's objects were registered, still exists.
    factory.reset();
    parent.ClearAll();
}

TEST_F(SkinModelFactoryTest, AParamScriptRunsOnValueChangesOnceCompiled)
{
    ASSERT_TRUE(
        Load(R"(<MODEL><PARAM id="p" max="1" persistent="1" on_value_changed_script="this.x = 1;"/></MODEL>)",
             true))
        << log.All();
    CFakeAppScriptEngine* engine = engines.last;
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->commands, (std::vector<std::string>{"p:this.x = 1;"}));
    Param("p")->SetValue(0.5);
    // One change gives one run, so the value set during the load did not run the script.
    EXPECT_EQ(engine->commandRuns, 1);
}

TEST_F(SkinModelFactoryTest, ATemplateItemGetsNoScriptCommand)
{
    const Containers::CNamedAttributes none;
    ASSERT_TRUE(factory->OnModelStart(none, true));
    // Makes the param count as referenced, since its attributes do not mark it persistent.
    model.GetReferencedIds()->ExposeObject("*");
    Containers::CNamedAttributes attributes;
    attributes.SetAttribute("id", "p");
    attributes.SetAttribute("on_value_changed_script", "x();");
    EXPECT_TRUE(parser.OnStartElement("PARAM", attributes));
    EXPECT_NE(Param("p"), nullptr);
    // Either no engine was made or it holds no command; both show that the script was not handed
    // over.
    EXPECT_TRUE(engines.last == nullptr || engines.last->commands.empty());
}

TEST_F(SkinModelFactoryTest, TheModelsFoldersAreAddedToTheParsersForAModelFile)
{
    TestSupport::CTempFolder other;
    const std::string include = other.File("inc.xml");
    std::ofstream(include) << R"(<PARAMS><PARAM id="included" persistent="1"/></PARAMS>)";
    const std::string document = "<MODEL><INCLUDE file=\"" + include + "\"/></MODEL>";
    EXPECT_FALSE(Load(document, true));
    EXPECT_FALSE(Exists("included"));
    System::CAllowedFolders folders;
    folders.AddReadFolder(other.Path().c_str());
    model.SetAllowedFolders(folders);
    // The new factory is made after the folders are set, so the second load of the same document
    // may read the include.
    MakeFactory(nullptr);
    EXPECT_TRUE(Load(document, true)) << log.All();
    EXPECT_TRUE(Exists("included"));
}

// Sizes that stand for no file and for a named pipe.
constexpr std::size_t kMissing = std::size_t(-1);
// The two markers are the largest values of size_t, so no real size in the table can equal them.
constexpr std::size_t kNamedPipe = std::size_t(-2);

// message is the text in front of the quoted path, or null when nothing may be logged.
struct TextFileCase
{
    const char* name;
    std::size_t bytes;
    bool inside;
    bool result;
    const char* message;
};

class LoadTextFileTest : public ::testing::TestWithParam<TextFileCase>
{
};

TEST_P(LoadTextFileTest, ReadsOnlyAdmittedFilesOfBoundedSize)
{
    TestSupport::CTempFolder admitted;
    TestSupport::CTempFolder refused;
    const std::string path = (GetParam().inside ? admitted : refused).File("script.as");
    std::optional<TestSupport::CWatchedFifo> pipe;
    if (GetParam().bytes == kNamedPipe)
    {
        // Opening a pipe for reading normally waits for a writer. The watched pipe tells
        // afterwards whether LoadTextFile got stuck in that way.
        pipe.emplace(path);
    }
    else if (GetParam().bytes != kMissing)
    {
        std::ofstream(path, std::ios::binary) << std::string(GetParam().bytes, 'a');
    }
    System::CAllowedFolders folders;
    folders.AddReadFolder(admitted.Path().c_str());
    CRecordingLog log;
    // Starts non-null, so the null check at the end shows that a failed or empty read clears the
    // buffer instead of leaving the old one.
    std::unique_ptr<char[]> buffer(new char[1]);
    EXPECT_EQ(LoadTextFile(path.c_str(), buffer, &log, folders), GetParam().result);
    if (GetParam().message == nullptr)
    {
        EXPECT_TRUE(log.entries.empty()) << log.All();
    }
    else
    {
        EXPECT_TRUE(log.Has(kError, std::string(GetParam().message) + " '" + path + "'")) << log.All();
    }
    EXPECT_FALSE(pipe.has_value() && pipe->Blocked());
    if (GetParam().result && GetParam().bytes > 0)
    {
        ASSERT_NE(buffer, nullptr);
        // The string is built from the bare pointer, so this also checks that a zero byte follows
        // the last character.
        EXPECT_EQ(std::string(buffer.get()), std::string(GetParam().bytes, 'a'));
    }
    else
    {
        EXPECT_EQ(buffer, nullptr);
    }
}

// An empty file succeeds with a null buffer and no message. A size of exactly kMaxTextFileBytes is
// still accepted, while 5u << 20, or 5242880 bytes, is too much. A missing file and a pipe fail at
// opening; an oversized file and one outside the folders report a failed load.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadTextFileTest,
    ::testing::Values(TextFileCase{"Empty", 0, true, true, nullptr},
                      TextFileCase{"Small", 12, true, true, nullptr},
                      TextFileCase{"AtTheBound", kMaxTextFileBytes, true, true, nullptr},
                      TextFileCase{"Missing", kMissing, true, false, "Failed to open file"},
                      TextFileCase{"NamedPipe", kNamedPipe, true, false, "Failed to open file"},
                      TextFileCase{"Oversized", 5u << 20, true, false, "Failed to load file"},
                      TextFileCase{"OutsideTheFolders", 12, false, false, "Failed to load file"}),
    [](const ::testing::TestParamInfo<TextFileCase>& info) { return info.param.name; });
} // namespace
} // namespace Orvik::AppEngine::Testing

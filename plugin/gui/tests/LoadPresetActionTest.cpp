/*
 * Checks the action that loads a preset file for a skin, from the parsing of its attributes to the
 * parameter value a load leaves behind. The first and last tests build the action from bare
 * attributes through its factory, while the middle one runs it out of a loaded skin whose string
 * holds the path. The preset files there store different values, so the parameter tells which file
 * was read, if one was. Execute does not load at once: the result shows only after the message
 * queue is pumped.
 */
#include "plugin/gui/presets/CLoadPresetAction.h"
#include "plugin/gui/tests/PresetTestSupport.h"

#include "datamodel/CaptureIdentities.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/runtime/CDynamicObject.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "skin/model/IAppModelConnect.h"
#include "skin/parser/skinmodel/IConstAppObjectsDictionary.h"
#include "skin/parser/tests/SkinParserTestSupport.h"
#include "windowing/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
namespace fs = std::filesystem;

// The caller owns the action. Attributes and factory are locals that end before the action is
// used, so the tests also rely on it needing neither after creation.
std::unique_ptr<CLoadPresetAction> MakeAction(CAudioPluginSkinGUI& gui,
                                              const std::vector<std::pair<const char*, std::string>>& given)
{
    Containers::CNamedAttributes attributes;
    for (const auto& [name, value] : given)
        attributes.SetAttribute(name, value.c_str());
    CLoadPresetActionFactory factory(gui);
    return std::unique_ptr<CLoadPresetAction>(factory.CreateLoadPresetAction(attributes));
}

TEST_F(PresetTest, TheLoadPresetAttributesGiveThePathTheContextAndTheRoots)
{
    // The dot segments fold away: "/a/./b/../c.preset" loses "./" and "b/.." and becomes
    // "/a/c.preset". With no other attribute given, the context falls back to "Preset" and the
    // list of roots is empty.
    const auto plain = MakeAction(*gui, {{"file_path", "/a/./b/../c.preset"}});
    EXPECT_EQ("/a/c.preset", plain->GetFilePath());
    EXPECT_EQ("Preset", plain->GetLoadContext());
    EXPECT_TRUE(plain->GetRootPaths().empty());

    // The list is split at semicolons and the empty entry in the middle is dropped. Each root is
    // normalized too: "/first/" loses its trailing slash and "/second/x/.." folds to "/second".
    const auto rooted = MakeAction(*gui, {{"root_path", "/first/;;/second/x/.."}, {"load_context", "Init"}});
    EXPECT_EQ((std::vector<std::string>{"/first", "/second"}), rooted->GetRootPaths());
    EXPECT_EQ("Init", rooted->GetLoadContext());
}

// A skin whose "load" action loads the file its string "path" names,
// relative paths against an empty folder first and the bank second.
class LoadPresetActionTest : public PresetTest
{
protected:
    void SetUp() override
    {
        PresetTest::SetUp();
        fs::create_directories(empty);
        // The parameter ends at 3 for the file in the bank, at 7 for the one outside, and stays at
        // the 0 set by RunWith when nothing is loaded.
        WritePreset(bank + "good.preset", 3.0);
        WritePreset(outside, 7.0);
        // Holds the bytes of a working preset, so its content gives no cause for refusal; only the
        // file's name does.
        WriteFile(bank + "notes.txt", ReadFile(outside));
        // The link's own path lies in the bank, but the file it leads to does not.
        fs::create_symlink(outside, bank + "link.preset");
        fs::create_directories(bank + "dir.preset");
        const std::string skin = UserSkins() + "loading.xml";
        WriteFile(
            skin,
            SizedSkin(200, 100,
                      "<STRING id='path' default=''/><ACTION id='load' exposed='true' type='LoadPresetFile' "
                      "file_path_string_id='path' root_path='" +
                          empty + ";;" + bank + "'/>"));
        // The skin must be on disk and set before Attach, which loads it.
        Settings().SetSkinFile(skin.c_str());
        Attach();
        ASSERT_EQ(skin, LoadedSkin());
        ASSERT_TRUE(report.errors.empty()) << report.errors.front();
        ASSERT_TRUE(report.warnings.empty()) << report.warnings.front();
    }

    // Runs the action with the string at the text; the parameter it left.
    double RunWith(const std::string& text)
    {
        // GetInterface is asked by type id, so the cast holds only while the id and the target
        // type name the same interface.
        auto* path = static_cast<DataModel::ICaptureString*>(
            Find("path")->GetInterface(Runtime::TTypeIdentity<DataModel::ICaptureString>::Id));
        path->SetValue(text.c_str());
        // Clears what the previous case loaded; otherwise a refused load would still show the old
        // value.
        SetParam(0.0);
        DataModel::Objects::IConstAction* load =
            gui->GetSkinWidget().GetSkinData().GetModel().GetObjectsDictionary()->GetAction("load", false);
        // An ASSERT cannot be used in a function that returns a value, hence the separate null
        // check before Execute.
        EXPECT_NE(nullptr, load);
        if (load != nullptr)
            load->Execute();
        EXPECT_EQ(0.0, Param()) << "the load waits for the model's thread";
        wl::headless::Pump();
        return Param();
    }

    std::string empty = UserPresets() + "empty/";
    std::string bank = UserPresets() + "bank/";
    std::string outside = roots.folder.File("elsewhere/x.preset");
};

TEST_F(LoadPresetActionTest, OnlyPresetFilesTheSkinMayReadAreLoaded)
{
    struct Case
    {
        const char* name;
        std::string text;
        double expected;
    };
    // "good.preset" is missing in the first root and found in the bank, giving 3. The climbing
    // path does resolve to the existing outside file, so a missing check would show as 7 and not
    // as 0.
    const std::vector<Case> cases = {
        {"relative, found under the second root", "good.preset", 3.0},
        {"absolute, inside", bank + "good.preset", 3.0},
        {"climbing out of the roots", fs::relative(outside, bank).string(), 0.0},
        {"absolute, outside every allowed folder", outside, 0.0},
        {"a link leading out", "link.preset", 0.0},
        {"a folder", "dir.preset", 0.0},
        {"not a preset file", "notes.txt", 0.0},
        {"missing", "gone.preset", 0.0},
        {"empty", "", 0.0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(test.expected, RunWith(test.text));
    }
    EXPECT_EQ(0, Boxes("Load Preset Error")) << "a refused or failed load shows nothing";
}

// Finds one object without a string view under "number"; nothing else.
class CNumberOnlyModel : public AppEngine::IAppModelConnect
{
public:
    // The model keeps ownership of the object it returns; an identifier other than "number" gives
    // null, which stands for an unknown object.
    Runtime::IDynamicObject* FindModelObject(const char* identifier) override
    {
        return std::string(identifier) == "number" ? &m_number : nullptr;
    }
    System::IThreadInvoker* GetThreadInvoker() override { return nullptr; }
    System::ITimerProvider* GetTimerProvider() override { return nullptr; }

private:
    Runtime::CDynamicObject m_number{1};
};

TEST_F(PresetTest, AStringIdentifierThatNamesNoStringIsReportedAndFailsTheConnection)
{
    // A null message means that no error may be logged. An empty identifier counts as not given,
    // so the connection succeeds; the other two fail, each with its own text.
    struct Case
    {
        const char* id;
        bool connects;
        const char* message;
    };
    for (const Case& test : {Case{"", true, nullptr},
                             Case{"nothing", false, "nothing: Unknown identifier (object does not exist)."},
                             Case{"number", false, "number: Unknown object identifier (wrong object type)."}})
    {
        SCOPED_TRACE(test.id);
        const auto action = MakeAction(*gui, {{"file_path_string_id", test.id}});
        AppEngine::Testing::CRecordingLog log;
        // Set before Connect, since Connect is what reports the error.
        action->SetMessageLog(&log);
        CNumberOnlyModel model;
        EXPECT_EQ(test.connects, action->Connect(model));
        EXPECT_EQ(test.message != nullptr ? 1 : 0, log.Count(AppEngine::Testing::kError));
        if (test.message != nullptr)
            EXPECT_TRUE(log.Has(AppEngine::Testing::kError, test.message)) << log.All();
    }
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing

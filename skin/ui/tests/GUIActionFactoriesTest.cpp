/*
 * Checks the action types for dialogs, links and object transfers, from the shared table of
 * factories to the request that reaches the application's creator. Most tests load a tiny skin
 * with one action and a button that refers to it, then look at what the fake creator was asked
 * for. The others compare the shared factories with the copies that a model factory makes for
 * itself. The fixture installs the fake creator for the length of each test.
 */
#include "skin/ui/tests/FakeSkinAppServices.h"
#include "skin/ui/tests/SkinUITestSupport.h"

#include "skin/ui/GUIActionFactories.h"

#include "foundation/containers/CNamedAttributes.h"
#include "skin/parser/skinmodel/IConstAppObjectsDictionary.h"

#include <gmock/gmock.h>

#include <memory>
#include <typeinfo>

namespace Orvik::AppEngine::Testing
{
using GUIActions::GUIActionKind;

class GUIActionFactoriesTest : public SkinUIFactoryTest
{
public:
    CSkinModelFactory& ModelFactory() { return factory->GetElementsHandler().GetModelFactory(); }
    // Returns the result of the load. The attributes go into the markup as they are, so they need
    // their own quotes.
    bool LoadAction(const std::string& attributes)
    {
        // The action has the id "a" in each load, so the data of the previous one must go first;
        // otherwise a lookup could find an action left over from it.
        host.data.Clear();
        return Load("<SKIN><ACTION id=\"a\" " + attributes +
                    "/><INVISIBLE_ACTION_BUTTON action_id=\"a\"/></SKIN>");
    }

    CFakeGUIActionCreator creator;
    // Declared after the creator and so destroyed before it: the previous creator is back in place
    // by the time the fake one goes.
    CInstalledActionCreator installed{&creator};
};

TEST_F(GUIActionFactoriesTest, TheTwelveTypesAreSharedInTheirOrder)
{
    const char* const expected[] = {"DisplayFileOpenDialog",
                                    "DisplayFileSaveDialog",
                                    "DisplayFolderSelectDialog",
                                    "DisplayMessageBox",
                                    "OpenUrl",
                                    "OpenDirectory",
                                    "DisplayObjectLoadDialog",
                                    "DisplayObjectSaveDialog",
                                    "CopyObject",
                                    "PasteObject",
                                    "LoadObject",
                                    "SaveObject"};
    const CCustomActionFactoryMap& map = *GUIActions::GetGUIActionTypes();
    // Stops on a wrong count, since the loop below reads entries 0 to 11 by index.
    ASSERT_EQ(map.GetCount(), 12u);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(map.GetEntry(i).name, expected[i]) << i;
    // Compares addresses: the model factory refers to the shared table itself and not to a copy.
    EXPECT_EQ(ModelFactory().GetGUIActionTypes(), GUIActions::GetGUIActionTypes());
}

TEST_F(GUIActionFactoriesTest, AModelFactoryUsesItsOwnCopyOfASharedTypeWithItsLog)
{
    // Taken before the model factory looks the type up, so that the last check can tell whether
    // the lookup changed the shared entry.
    const ICustomActionFactory* shared = GUIActions::GetGUIActionTypes()->Find("OpenUrl")->factory.Get();
    const CCustomActionFactoryMap::Entry* entry = ModelFactory().FindActionType("OpenUrl");
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->factory.Get(), shared);
    EXPECT_EQ(entry->modelFactory, &ModelFactory());
    // The setter returns the previous log, which is the only way used here to see it. The call
    // also removes the log from this copy.
    EXPECT_EQ(entry->factory->SetMessageLog(nullptr), &log);
    // A second lookup must give the same entry, so the copy is made once and then kept.
    EXPECT_EQ(ModelFactory().FindActionType("OpenUrl"), entry);
    EXPECT_EQ(GUIActions::GetGUIActionTypes()->Find("OpenUrl")->factory.Get(), shared);
}

TEST_F(GUIActionFactoriesTest, EachTypeAsksTheCreatorForItsKind)
{
    // The file dialogs reach the creator through CreateFileDialogAction, where the fake derives
    // the kind from the save flag. The others name their kind themselves.
    const std::pair<const char*, GUIActionKind> rows[] = {
        {"DisplayFileOpenDialog", GUIActionKind::FileOpenDialog},
        {"DisplayFileSaveDialog", GUIActionKind::FileSaveDialog},
        {"DisplayFolderSelectDialog", GUIActionKind::FolderSelectDialog},
        {"DisplayMessageBox", GUIActionKind::MessageBox},
        {"OpenUrl", GUIActionKind::OpenUrl},
        {"OpenDirectory", GUIActionKind::OpenDirectory},
        {"DisplayObjectLoadDialog", GUIActionKind::ObjectLoadDialog},
        {"DisplayObjectSaveDialog", GUIActionKind::ObjectSaveDialog},
        {"CopyObject", GUIActionKind::CopyObject},
        {"PasteObject", GUIActionKind::PasteObject},
        {"LoadObject", GUIActionKind::LoadObject},
        {"SaveObject", GUIActionKind::SaveObject},
    };
    for (const auto& [type, kind] : rows)
    {
        // Drops the requests of the previous row, whose kind would fail the loop below.
        creator.requests.clear();
        EXPECT_TRUE(LoadAction(std::string("type=\"") + type + "\"")) << type;
        // Without this the loop would pass with nothing to look at.
        ASSERT_FALSE(creator.requests.empty()) << type;
        // One load may ask more than once, so the whole list is checked and not a fixed number.
        for (const CFakeGUIActionCreator::Request& request : creator.requests)
            EXPECT_EQ(request.kind, kind) << type;
        EXPECT_NE(host.data.GetModel().GetObjectsDictionary()->GetAction("a", false), nullptr) << type;
    }
}

TEST_F(GUIActionFactoriesTest, FileDialogsGetTheSharedSettings)
{
    // The paths are given in untidy form to show the clean-up. "d/./e/" becomes "d/e". The root
    // list is split at the semicolons into "a", an empty part, "b/c/.." and another empty part;
    // the empty ones are dropped and "b/c/.." becomes "b".
    ASSERT_TRUE(
        LoadAction("type=\"DisplayFileSaveDialog\" file_path_string_id=\"p\" open_bundles=\"0\" "
                   "file_name_string_id=\"n\" title=\"T\" result_param_id=\"r\" "
                   "root_path_index_param_id=\"i\" default_path=\"d/./e/\" root_path=\"a;;b/c/..;\""));
    ASSERT_FALSE(creator.requests.empty());
    const CFakeGUIAction& action = *creator.requests.back().action;
    EXPECT_EQ(creator.requests.back().filePathStringId, "p");
    // No file types were given, so this is the default.
    EXPECT_EQ(creator.requests.back().fileTypes, "*");
    EXPECT_FALSE(action.openBundles);
    EXPECT_EQ(action.fileNameStringId, "n");
    EXPECT_EQ(action.title, "T");
    EXPECT_EQ(action.resultParamId, "r");
    EXPECT_EQ(action.rootPathIndexParamId, "i");
    EXPECT_EQ(action.defaultPath, "d/e");
    EXPECT_THAT(action.rootPaths, ::testing::ElementsAre("a", "b"));

    creator.requests.clear();
    // Covers what the first load left out: explicit file types arrive unchanged, and "yes"
    // switches bundles on just as "0" switched them off.
    ASSERT_TRUE(LoadAction("type=\"DisplayFileOpenDialog\" file_types=\"*.wav;*.aif\" open_bundles=\"yes\""));
    ASSERT_FALSE(creator.requests.empty());
    EXPECT_EQ(creator.requests.back().fileTypes, "*.wav;*.aif");
    EXPECT_TRUE(creator.requests.back().action->openBundles);
}

TEST_F(GUIActionFactoriesTest, TypesAreCaseSensitive)
{
    EXPECT_FALSE(LoadAction("type=\"displayfileopendialog\""));
    // The unknown name is turned down before the creator is asked.
    EXPECT_TRUE(creator.requests.empty());
    EXPECT_TRUE(log.Has(Core::IMessageLog::ErrorLevel, "displayfileopendialog: unkown action type"));
}

TEST_F(GUIActionFactoriesTest, WithoutCreatorTheActionFailsAndTheBindingIsAbsent)
{
    // Takes out the creator that the fixture installed. The fixture still restores the earlier one
    // at the end, because it remembered that one on construction.
    SetGUIActionCreator(nullptr);
    EXPECT_FALSE(LoadAction("type=\"OpenUrl\""));
    // Tried as well because file dialogs use a different function of the creator than the other
    // types.
    EXPECT_FALSE(LoadAction("type=\"DisplayFileOpenDialog\""));
    EXPECT_EQ(host.data.GetModel().GetObjectsDictionary()->GetAction("a", false), nullptr);
}

TEST_F(GUIActionFactoriesTest, ClonesAreOfTheSameClassWithoutLog)
{
    const CCustomActionFactoryMap& map = *GUIActions::GetGUIActionTypes();
    for (std::size_t i = 0; i < map.GetCount(); ++i)
    {
        ICustomActionFactory& original = *map.GetEntry(i).factory.Get();
        // The clone belongs to the caller, so it is held in a smart pointer.
        std::unique_ptr<ICustomActionFactory> clone(original.Clone());
        const ICustomActionFactory& copy = *clone;
        // With a reference to a polymorphic class, typeid gives the class of the object itself, so
        // a clone cut down to a base class would be noticed.
        EXPECT_EQ(typeid(copy), typeid(original)) << map.GetEntry(i).name;
        // Null as the previous log shows that a clone starts without one; a model factory has to
        // give its copy a log itself.
        EXPECT_EQ(clone->SetMessageLog(nullptr), nullptr) << map.GetEntry(i).name;
    }
}
} // namespace Orvik::AppEngine::Testing

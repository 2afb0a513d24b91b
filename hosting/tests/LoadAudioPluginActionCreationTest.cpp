/*
 * Builds slot actions through MakeSlot and its factory and looks at them as they come out, without
 * connecting them to a skin. Attributes go in as a map of names and texts, and the checks read
 * them back through the action's configuration, its mapping index, its load and save sub actions
 * and its folder menu. The later tests pass optional collaborators too: allowed folders, an error
 * log, a lock and a run counter. Folder menus are shared between slots through a key, so the order
 * in which slots are destroyed matters there.
 */
#include "hosting/actions/CSharedFolderMenu.h"
#include "hosting/tests/SlotSkin.h"

#include "plugin/gui/controller/PluginHostActionFactories.h"

#include "skin/app/CDirectoryMenuBuilder.h"
#include "system/CAllowedFolders.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace Orvik::Audio::PluginHost::Testing
{
namespace
{
using CConfig = CLoadAudioPluginAction::CConfiguration;

TEST(LoadAudioPluginActionCreation, TheHostingOffersTheSlotActionFirstUnderBothNamesThenTheParameterActions)
{
    // Comparing whole vectors checks the order and the number of names as well as the names
    // themselves.
    std::vector<std::string> names;
    for (const Plugin::CPluginHostActionFactory& entry : Plugin::GetPluginHostActionFactories())
    {
        names.push_back(entry.name);
    }
    EXPECT_EQ(names, Plugin::GetPluginHostActionNames()) << "the controllers register them in this order";
}

TEST(LoadAudioPluginActionCreation, AnElementWithoutAttributesGivesTheDefaults)
{
    // MakeSlot needs only the attributes; the tests further down pass lock, counter, log and
    // folders where they matter.
    const auto action = MakeSlot({});
    ASSERT_NE(action, nullptr);
    const CConfig& config = action->GetConfiguration();
    EXPECT_EQ(config.sampleRateParamId, "dsp.sample_rate");
    EXPECT_EQ(config.maxBlockSizeParamId, "dsp.max_block_size");
    // -1 means that there is no mapping index. The table test below gets the same value from text
    // that is no number, such as "x".
    EXPECT_EQ(action->GetPluginMappingIndex(), -1);
    EXPECT_TRUE(config.copyPasteEnabled);
    EXPECT_EQ(config.noPluginText, "No Plug-in");
    EXPECT_TRUE(config.pluginPropertyId.empty());
    EXPECT_TRUE(config.mappingParamIds.empty());
    // These three stay null because neither load_save_object_id nor load_save_directories is
    // given; the folder tests below set both and get all three.
    EXPECT_EQ(action->GetSaveObjectAction(), nullptr);
    EXPECT_EQ(action->GetLoadObjectAction(), nullptr);
    EXPECT_EQ(action->GetFolderMenu(), nullptr);
    EXPECT_TRUE(action->IsTrackingUndo());
    EXPECT_FALSE(action->IsLearning());
    EXPECT_EQ(action->GetRunningPlugin(), nullptr);
}

TEST(LoadAudioPluginActionCreation, AttributesAreReadByTheirOwnRules)
{
    // One row is a set of attributes and the check to run on the action built from them, so a new
    // parsing rule needs only a new row.
    struct SRow
    {
        CAttributes attributes;
        std::function<void(const CLoadAudioPluginAction&)> check;
    };
    const auto config = [](const CLoadAudioPluginAction& action) -> const CConfig&
    { return action.GetConfiguration(); };
    const std::vector<SRow> rows{
        {{{"sample_rate_param_id", ""}, {"max_block_size_param_id", ""}},
         [&](const auto& a)
         {
             // An empty parameter id counts as missing and falls back to the default, whereas an
             // empty no_plugin_string further down is kept as an empty text.
             EXPECT_EQ(config(a).sampleRateParamId, "dsp.sample_rate");
             EXPECT_EQ(config(a).maxBlockSizeParamId, "dsp.max_block_size");
         }},
        {{{"sample_rate_param_id", "rate"}},
         [&](const auto& a) { EXPECT_EQ(config(a).sampleRateParamId, "rate"); }},
        {{{"no_plugin_string", ""}}, [&](const auto& a) { EXPECT_EQ(config(a).noPluginText, ""); }},
        {{{"no_plugin_string", "Empty"}}, [&](const auto& a) { EXPECT_EQ(config(a).noPluginText, "Empty"); }},
        {{{"enable_copy_paste", "0"}}, [&](const auto& a) { EXPECT_FALSE(config(a).copyPasteEnabled); }},
        {{{"enable_copy_paste", "false"}}, [&](const auto& a) { EXPECT_FALSE(config(a).copyPasteEnabled); }},
        {{{"enable_copy_paste", "no"}}, [&](const auto& a) { EXPECT_TRUE(config(a).copyPasteEnabled); }},
        {{{"enable_copy_paste", ""}}, [&](const auto& a) { EXPECT_TRUE(config(a).copyPasteEnabled); }},
        {{{"plugin_param_mapping_index", "5"}},
         [](const auto& a) { EXPECT_EQ(a.GetPluginMappingIndex(), 5); }},
        {{{"plugin_param_mapping_index", "true"}},
         [](const auto& a) { EXPECT_EQ(a.GetPluginMappingIndex(), 1); }},
        {{{"plugin_param_mapping_index", "x"}},
         [](const auto& a) { EXPECT_EQ(a.GetPluginMappingIndex(), -1); }},
        {{{"mapping_parameters_ids", ";a;b"}},
         [&](const auto& a) {
             // A leading separator makes an empty first item, so ";a;b" gives three items and "a"
             // stays at position 1.
             EXPECT_EQ(config(a).mappingParamIds, (std::vector<std::string>{"", "a", "b"}));
         }},
        {{{"mapping_parameters_names_strings_ids", "a;;b;"}},
         [&](const auto& a) {
             // Doubled and trailing separators count too: "a;;b;" has three separators and gives
             // four items, the second and the last of them empty.
             EXPECT_EQ(config(a).mappingParamNameStringIds, (std::vector<std::string>{"a", "", "b", ""}));
         }},
        {{{"midi_input_ports", "In"}, {"midi_output_ports", ""}},
         [&](const auto& a)
         {
             // An empty port text gives an empty list, not a list that holds one empty name.
             EXPECT_EQ(config(a).midiInputPorts, std::vector<std::string>{"In"});
             EXPECT_TRUE(config(a).midiOutputPorts.empty());
         }},
        {{{"mapping_enabled_param_ids", std::string(5000, ';')}},
         [&](const auto& a)
         {
             // By the rules above 5000 separators would make 5001 empty items, but the factory
             // stops at its limit for list items.
             EXPECT_EQ(config(a).mappingEnabledParamIds.size(),
                       static_cast<std::size_t>(CLoadAudioPluginActionFactory::kMaxListItems));
         }},
        {{{"display_prefix", "FX 1: "},
          {"generic_editor_skin_path", "generic.xml"},
          {"plugin_color_id", "col"}},
         [&](const auto& a)
         {
             // The texts are taken unchanged, including the blank at the end of the prefix.
             EXPECT_EQ(config(a).displayPrefix, "FX 1: ");
             EXPECT_EQ(config(a).genericEditorSkinPath, "generic.xml");
             EXPECT_EQ(config(a).pluginColorId, "col");
         }},
    };
    for (const SRow& row : rows)
    {
        // The trace names a row by its first attribute, so each row needs at least one. The value
        // is cut to 20 characters because one row holds 5000.
        SCOPED_TRACE(row.attributes.begin()->first + "=" + row.attributes.begin()->second.substr(0, 20));
        const auto action = MakeSlot(row.attributes);
        ASSERT_NE(action, nullptr);
        row.check(*action);
    }
}

TEST(LoadAudioPluginActionCreation, SlotsOfTheSameFoldersShareOneFolderMenuWhichGoesWithItsLastUser)
{
    TestSupport::CTempFolder root;
    std::filesystem::create_directories(root.File("a"));
    std::filesystem::create_directories(root.File("b"));
    System::CAllowedFolders folders;
    folders.AddReadFolder(root.Path().c_str());
    // The root path is the only attribute that differs between the slots, so it alone sets the
    // third menu apart.
    const auto attributes = [&](const std::string& rootPath)
    {
        return CAttributes{{"load_save_object_id", "dsp.input_property2"},
                           {"load_save_directories", root.File("a")},
                           {"load_save_file_types", "*.preset"},
                           {"load_save_root_path", rootPath}};
    };
    auto first = MakeSlot(attributes(root.File("a")), nullptr, nullptr, nullptr, &folders);
    auto second = MakeSlot(attributes(root.File("a")), nullptr, nullptr, nullptr, &folders);
    auto third = MakeSlot(attributes(root.File("b")), nullptr, nullptr, nullptr, &folders);
    ASSERT_NE(first->GetFolderMenu(), nullptr);
    // These compare addresses: equal attributes give the very same menu object, another root path
    // gives a different one.
    EXPECT_EQ(first->GetFolderMenu(), second->GetFolderMenu());
    EXPECT_NE(first->GetFolderMenu(), third->GetFolderMenu());
    EXPECT_NE(first->GetLoadObjectAction(), nullptr);
    EXPECT_NE(first->GetSaveObjectAction(), nullptr);
    // The key is copied into a string because it is still needed after both slots that share the
    // menu are gone.
    const std::string key = first->GetFolderMenu()->GetKey();
    EXPECT_NE(key.find(std::filesystem::path(root.File("a")).filename().string()), std::string::npos);
    // The slots go one at a time: after the first the menu is still registered, after the second
    // it is not, and the third slot's menu is unaffected.
    first.reset();
    EXPECT_TRUE(CSharedFolderMenu::IsRegistered(key)) << "the second slot still holds it";
    second.reset();
    EXPECT_FALSE(CSharedFolderMenu::IsRegistered(key));
    EXPECT_TRUE(CSharedFolderMenu::IsRegistered(third->GetFolderMenu()->GetKey()));
}

TEST(LoadAudioPluginActionCreation, FolderMenusListOnlyTheFoldersTheSkinMayRead)
{
    TestSupport::CTempFolder allowed;
    TestSupport::CTempFolder other;
    System::CAllowedFolders folders;
    folders.AddReadFolder(allowed.Path().c_str());
    // Three directories are asked for, but only the first was added as a read folder, so only that
    // one may show up in the key.
    const CAttributes attributes{{"load_save_object_id", "x"},
                                 {"load_save_directories", allowed.Path() + ";" + other.Path() + ";/etc"}};
    const auto admitted = MakeSlot(attributes, nullptr, nullptr, nullptr, &folders);
    const std::string key = admitted->GetFolderMenu()->GetKey();
    EXPECT_NE(key.find(std::filesystem::path(allowed.Path()).filename().string()), std::string::npos);
    EXPECT_EQ(key.find(std::filesystem::path(other.Path()).filename().string()), std::string::npos);
    EXPECT_EQ(key.find("/etc"), std::string::npos);
    const auto none = MakeSlot(attributes);
    // Finding the text at position 0 means that the key starts with an empty directory list.
    EXPECT_EQ(none->GetFolderMenu()->GetKey().find("directories=[]"), 0u)
        << "without folders nothing is read";
}

TEST(LoadAudioPluginActionCreation, TheLogReachesTheSubActionsAndTheFactoryMakesIndependentClones)
{
    CSlotErrorLog log;
    CSlotErrorLog other;
    const auto action = MakeSlot({{"load_save_object_id", "x"}}, nullptr, nullptr, &log);
    ASSERT_NE(action->GetLoadObjectAction(), nullptr);
    // SetMessageLog returns the log it replaces, so each call here both sets a log and tells which
    // one was there before.
    EXPECT_EQ(action->SetMessageLog(&other), &log);
    EXPECT_EQ(action->GetLoadObjectAction()->SetMessageLog(nullptr), &other);
    EXPECT_EQ(action->GetSaveObjectAction()->SetMessageLog(nullptr), &other);
    // Clearing the logs of the two sub actions did not touch the action's own, which is still the
    // second log.
    EXPECT_EQ(action->SetMessageLog(nullptr), &other);

    CLoadAudioPluginActionFactory factory(nullptr, nullptr, nullptr);
    factory.SetMessageLog(&log);
    // Clone hands over a new object, so the unique_ptr takes ownership of it.
    const std::unique_ptr<AppEngine::ICustomActionFactory> clone(factory.Clone());
    EXPECT_EQ(clone->SetMessageLog(nullptr), nullptr) << "a clone starts without a log";
}

TEST(LoadAudioPluginActionCreation, DeletingAFreshActionReleasesOnlyItsOwnMembers)
{
    CRunCounter change;
    System::CCriticalSection lock;
    {
        // The inner block destroys the action while the lock and the counter still exist, so a run
        // set off by the destruction would be counted below. Disconnect is called on an action
        // that was never connected.
        const auto action = MakeSlot(SlotAttributes(), &lock, &change);
        action->Disconnect();
    }
    EXPECT_EQ(change.runs, 0);
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing

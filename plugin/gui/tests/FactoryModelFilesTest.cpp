/*
 * Loads the factory model files through whole plug-in instances and checks that their strings
 * exist, persist and travel with the state. SetUp copies the factory data into the test's roots,
 * and Open makes instances over those same roots, so what one instance saves the next can read.
 */
#include "plugin/gui/tests/FactoryDataTestSupport.h"

#include "plugin/IAudioPluginModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
class FactoryModelFilesTest : public testing::Test
{
protected:
    void SetUp() override { InstallFactoryData(roots); }

    std::unique_ptr<CStateHarness> Open() { return std::make_unique<CStateHarness>(roots); }
    static IAudioPluginModel& Models(CStateHarness& plugin) { return *plugin.internals->GetPluginModel(); }
    // Gives null both for a missing model and for an id the model lacks, so a test can check one
    // pointer for either.
    static DataModel::ICaptureString* String(AppEngine::ISkinModel* model, const char* id)
    {
        return model != nullptr ? FindIn<DataModel::ICaptureString>(model, id) : nullptr;
    }

    // Outlives the instances, which are locals of the test bodies, so their folders stay while
    // they close.
    CTestRoots roots;
};

// A model file with any error is dropped, so each model being there means its
// file loaded cleanly.
TEST_F(FactoryModelFilesTest, TheThreeModelsLoadWithTheirObjects)
{
    auto plugin = Open();
    IAudioPluginModel& models = Models(*plugin);
    ASSERT_NE(nullptr, models.GetGlobalModel());
    ASSERT_NE(nullptr, models.GetSharedModel());
    ASSERT_NE(nullptr, models.GetModel());
    DataModel::ICaptureString* paths = String(models.GetGlobalModel(), "vst_plugins_paths");
    ASSERT_NE(nullptr, paths);
    EXPECT_STREQ("", paths->GetValue());
    for (int slot = 1; slot <= 5; ++slot)
    {
        const std::string id = "slot" + std::to_string(slot) + "_file_name";
        DataModel::ICaptureString* name = String(models.GetModel(), id.c_str());
        ASSERT_NE(nullptr, name) << id;
        EXPECT_STREQ("", name->GetValue()) << id;
    }
}

// The last instance closing frees the global model, so the next one reads it
// again from its file, as a new process would.
TEST_F(FactoryModelFilesTest, TheFolderSettingOutlivesTheProcess)
{
    const char* kPaths = "/opt/vst:/home/user/vst plug-ins";
    {
        // The block closes this instance before the file is checked and the second one opens.
        auto plugin = Open();
        String(Models(*plugin).GetGlobalModel(), "vst_plugins_paths")->SetValue(kPaths);
    }
    const std::filesystem::path saved =
        std::filesystem::path(roots.config.GetDataPaths().GetSettingsFolderPath()) / "global.xml";
    EXPECT_TRUE(std::filesystem::exists(saved)) << saved;
    auto plugin = Open();
    DataModel::ICaptureString* paths = String(Models(*plugin).GetGlobalModel(), "vst_plugins_paths");
    ASSERT_NE(nullptr, paths);
    EXPECT_STREQ(kPaths, paths->GetValue());
}

TEST_F(FactoryModelFilesTest, TheSlotFileNamesTravelInTheChunk)
{
    auto plugin = Open();
    DataModel::ICaptureString* third = String(Models(*plugin).GetModel(), "slot3_file_name");
    ASSERT_NE(nullptr, third);
    // The ampersand must be escaped in XML, so the name also tests that special characters survive
    // the round trip.
    third->SetValue("Hall & Plate.wav");
    const std::string chunk = plugin->Chunk();
    // Without this change the check would pass even if Restore did nothing. The same pointer is
    // read afterwards, so the restore has to write into the existing object.
    third->SetValue("other.wav");
    ASSERT_TRUE(plugin->Restore(chunk));
    EXPECT_STREQ("Hall & Plate.wav", third->GetValue());
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing

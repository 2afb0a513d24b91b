/*
 * Drives one plug-in through successive state restores, setting a value by hand before the first
 * two so that the result shows which source won: the chunk, the current value or the declared
 * default. The later steps edit copies of the one saved chunk.
 */
#include "plugin/gui/tests/PluginGUITestSupport.h"

#include "plugin/tests/CStateHarness.h"

#include "datamodel/CaptureIdentities.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "system/Folders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace Orvik::Audio::Plugin
{
namespace
{
// Looks the parameter up afresh on each call, so no pointer is kept across a restore. The model
// must already declare "mix".
DataModel::ICaptureParam* Mix(IAudioPluginModel& models)
{
    Runtime::IDynamicObject* object = models.GetModel()->GetObjectsDictionary()->Find("mix");
    return static_cast<DataModel::ICaptureParam*>(
        object->GetInterface(Runtime::TTypeIdentity<DataModel::ICaptureParam>::Id));
}

// An effect whose data folder holds a plug-in model: the chunk carries the
// model's values, and a damaged model object fails the restore and changes
// nothing.
TEST(InternalsModel, TheChunkCarriesThePluginModel)
{
    Testing::CTestRoots roots;
    const std::string folder = roots.folder.File("lib/effect data/Model");
    ASSERT_TRUE(System::CreateFolderRecursive(folder.c_str()));
    // The temporary stream closes when this statement ends, so the file is complete before the
    // harness is built.
    std::ofstream(folder + "/model.model")
        << R"(<MODEL><PARAM id="mix" max="10" default="2" persistent="1"/></MODEL>)";

    Testing::CStateHarness plugin(roots);
    IAudioPluginModel* models = plugin.internals->GetPluginModel();
    ASSERT_NE(nullptr, models);
    ASSERT_NE(nullptr, models->GetModel());
    EXPECT_EQ(models, plugin.internals->GetGUIConnections().GetAdditionalModels());
    Mix(*models)->SetValue(6.0);
    const std::string chunk = plugin.Chunk();
    EXPECT_NE(std::string::npos, chunk.find("<model><state")) << chunk;

    Mix(*models)->SetValue(8.0);
    EXPECT_TRUE(plugin.Restore(chunk));
    EXPECT_EQ(6.0, Mix(*models)->GetValue());

    std::string damaged = chunk;
    const std::size_t begin = damaged.find("<model>");
    // Both offsets are taken before the replace, so they also fit the untouched chunk copied
    // below.
    const std::size_t end = damaged.find("</model>") + std::string("</model>").size();
    damaged.replace(begin, end - begin, "<model junk=\"1\"/>");
    // 8 differs from the saved 6 and the default 2, so a partial restore or a reset would show.
    Mix(*models)->SetValue(8.0);
    EXPECT_FALSE(plugin.Restore(damaged));
    EXPECT_EQ(8.0, Mix(*models)->GetValue());

    std::string absent = chunk;
    absent.replace(begin, end - begin, "");
    EXPECT_TRUE(plugin.Restore(absent));
    EXPECT_EQ(2.0, Mix(*models)->GetValue()) << "a complete chunk without the model resets it";
}
} // namespace
} // namespace Orvik::Audio::Plugin

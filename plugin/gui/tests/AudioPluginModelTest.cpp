/*
 * Checks how CAudioPluginModel loads, shares, saves and restores the plug-in, shared and global
 * models. A test writes small XML model files through CTempDataPaths, then ModelsFixture::Connect
 * makes a holder and gives it the connections, which loads the files present at that moment, so
 * Write has to come first. Param then finds a parameter by id, and the tests compare its value in
 * memory, in the settings folder's XML or after a preset chunk was read. The registry behind
 * GetSharedModelCount outlives a single holder, so the order in which holders are dropped decides
 * what is loaded anew.
 */
#include "plugin/gui/tests/PluginGUITestSupport.h"

#include "plugin/IAudioPluginDataPath.h"
#include "plugin/gui/models/CAudioPluginModel.h"
#include "plugin/gui/models/SharedModels.h"
#include "plugin/tests/CFileSizeLimit.h"

#include "datamodel/CaptureIdentities.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/serialization/CPartialReadStream.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "system/Folders.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Orvik::Audio::Plugin
{
namespace
{
// Model files in a data folder and a settings folder, both temporary.
class CTempDataPaths : public virtual IAudioPluginDataPath
{
public:
    explicit CTempDataPaths(const TestSupport::CTempFolder& folder)
        : m_data(folder.File("data")), m_settings(folder.File("settings")), m_model(m_data + "/model.model"),
          m_shared(m_data + "/shared.model"), m_global(m_data + "/global.model")
    {
        // Write needs this folder to exist, since an ofstream creates a missing file but not a
        // missing folder.
        System::CreateFolderRecursive(m_data.c_str());
    }

    // The pointers handed out here belong to the string members, so they stay good only while this
    // object lives.
    const char* GetModelFilePath() const override { return m_model.c_str(); }
    const char* GetSharedModelFilePath() const override { return m_shared.c_str(); }
    const char* GetGlobalModelFilePath() const override { return m_global.c_str(); }
    const char* GetManualFilePath() const override { return ""; }
    const char* GetAboutFilePath() const override { return ""; }
    const char* GetDefaultSkinFilePath() const override { return ""; }
    const char* GetDataFolderPath() const override { return m_data.c_str(); }
    const char* GetFactoryPresetsFolderPath() const override { return ""; }
    const char* GetFactorySkinsFolderPath() const override { return ""; }
    const char* GetLegalFolderPath() const override { return ""; }
    const char* GetGlobalSettingsFilePath() const override { return ""; }
    const char* GetSettingsFolderPath() const override { return m_settings.c_str(); }
    const char* GetUserDataFolderPath() const override { return ""; }
    const char* GetUserPresetsFolderPath() const override { return ""; }
    const char* GetUserSkinsFolderPath() const override { return ""; }
    const char* GetProductIdentifier() const override { return ""; }

    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following Connect reads it. An existing file is replaced.
    void Write(const std::string& path, const std::string& text) const { std::ofstream(path) << text; }
    std::string Settings(const std::string& name) const { return m_settings + "/" + name; }

private:
    // Members are initialised in declaration order and the three model paths are built from
    // m_data, so it must stay ahead of them.
    std::string m_data;
    std::string m_settings;
    std::string m_model;
    std::string m_shared;
    std::string m_global;
};

// A file that cannot be opened gives an empty string, the same as an empty file, so callers that
// compare two reads must first check that there is text.
std::string Read(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Returns null when the model has no object of that name. The static_cast is right only because
// GetInterface is asked for the id of the very type it casts to.
DataModel::ICaptureParam* Param(AppEngine::ISkinModel* model, const char* name)
{
    Runtime::IDynamicObject* object = model->GetObjectsDictionary()->Find(name);
    return object != nullptr ? static_cast<DataModel::ICaptureParam*>(
                                   object->GetInterface(Runtime::TTypeIdentity<DataModel::ICaptureParam>::Id))
                             : nullptr;
}

struct ModelsFixture
{
    // The connections keep a bare pointer to paths, so the fixture has to outlive the holders made
    // by Connect. The tests declare it first for that reason.
    ModelsFixture() : paths(folder) { connections.GetFields().dataPaths = &paths; }

    // Each call gives a separate holder over the same connections, standing for one more effect in
    // the process.
    std::unique_ptr<CAudioPluginModel> Connect()
    {
        auto models = std::make_unique<CAudioPluginModel>();
        models->SetConnection(&connections);
        return models;
    }

    // The order matters: paths is built from folder, and on destruction the connections go before
    // the paths they point to.
    TestSupport::CTempFolder folder;
    CTempDataPaths paths;
    CGUIConnections connections;
};

// The MODEL has no id, so its settings file takes the model file's name. The default of 1 differs
// from the values the tests set, so a value read back cannot be mistaken for it.
const char* kGlobal = R"(<MODEL><PARAM id="level" max="10" default="1" persistent="1"/></MODEL>)";

TEST(AudioPluginModel, EffectsOfAProcessShareTheSharedAndGlobalModels)
{
    ModelsFixture f;
    f.paths.Write(f.paths.GetGlobalModelFilePath(), kGlobal);
    f.paths.Write(f.paths.GetSharedModelFilePath(),
                  R"(<MODEL><PARAM id="s" max="1" persistent="1"/></MODEL>)");
    auto first = f.Connect();
    auto second = f.Connect();
    ASSERT_NE(nullptr, first->GetGlobalModel());
    ASSERT_NE(nullptr, first->GetSharedModel());
    EXPECT_EQ(first->GetGlobalModel(), second->GetGlobalModel());
    EXPECT_EQ(first->GetSharedModel(), second->GetSharedModel());
    EXPECT_EQ(nullptr, first->GetModel()) << "no plug-in model file";
    // One entry for the global model and one for the shared model, although two holders use them.
    // The absent plug-in model adds none.
    EXPECT_EQ(2, GetSharedModelCount());
    // The second holder still uses both models, so dropping the first frees neither.
    first.reset();
    EXPECT_NE(nullptr, second->GetSharedModel());
    EXPECT_EQ(2, GetSharedModelCount());
    second->UnloadInstanceModels();
    EXPECT_EQ(1, GetSharedModelCount()) << "the global model stays until the connection ends";
    second.reset();
    EXPECT_EQ(0, GetSharedModelCount());
}

TEST(AudioPluginModel, AModelFileWithAnErrorLeavesNoModel)
{
    ModelsFixture f;
    // This text breaks off inside a tag, while the next is well-formed XML with the wrong root
    // element. Both must end as a null model without a registry entry.
    f.paths.Write(f.paths.GetGlobalModelFilePath(), "<MODEL><PARAM id=");
    f.paths.Write(f.paths.GetModelFilePath(), "<SKIN/>");
    auto models = f.Connect();
    EXPECT_EQ(nullptr, models->GetGlobalModel());
    EXPECT_EQ(nullptr, models->GetModel());
    EXPECT_EQ(0, GetSharedModelCount());
}

struct GlobalFileCase
{
    const char* label;
    const char* model;
    const char* file;
    // The element name looked for in the saved file; here it equals the file name without its last
    // ".xml", as "prefs" for "prefs.xml".
    const char* key;
};

class GlobalModelFiles : public testing::TestWithParam<GlobalFileCase>
{
};

// A change of the global model writes its file at once; a new process (a new
// registry entry) reads the value back.
TEST_P(GlobalModelFiles, KeepTheValuesAcrossLoads)
{
    ModelsFixture f;
    f.paths.Write(f.paths.GetGlobalModelFilePath(), GetParam().model);
    {
        // This holder is the sole user of the model and goes at the end of the block. If it lived
        // on, the second Connect could get 7 from memory without reading the file.
        auto models = f.Connect();
        ASSERT_NE(nullptr, models->GetGlobalModel());
        DataModel::ICaptureParam* level = Param(models->GetGlobalModel(), "level");
        ASSERT_NE(nullptr, level);
        level->SetValue(7.0);
    }
    const std::string file = f.paths.Settings(GetParam().file);
    const std::string text = Read(file);
    EXPECT_NE(std::string::npos, text.find("<Global")) << text;
    EXPECT_NE(std::string::npos, text.find(std::string("<") + GetParam().key)) << text;

    auto models = f.Connect();
    EXPECT_EQ(7.0, Param(models->GetGlobalModel(), "level")->GetValue());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlobalModelFiles,
    testing::Values(
        GlobalFileCase{"Unnamed", kGlobal, "global.model.xml", "global.model"},
        GlobalFileCase{"Named",
                       R"(<MODEL id="prefs"><PARAM id="level" max="10" default="1" persistent="1"/></MODEL>)",
                       "prefs.xml", "prefs"}),
    [](const testing::TestParamInfo<GlobalFileCase>& info) { return info.param.label; });

TEST(AudioPluginModel, AFailedWriteLeavesTheOldFileWhole)
{
    ModelsFixture f;
    f.paths.Write(f.paths.GetGlobalModelFilePath(), kGlobal);
    auto models = f.Connect();
    DataModel::ICaptureParam* level = Param(models->GetGlobalModel(), "level");
    level->SetValue(3.0);
    const std::string file = f.paths.Settings("global.model.xml");
    const std::string before = Read(file);
    // Without this check a file that was never written would read as empty both times and the
    // final comparison would pass.
    ASSERT_FALSE(before.empty());
    {
        // A full disk makes the write fail.
        const Testing::CFileSizeLimit full(16);
        // The new value is saved at once, while the limit is in force. 16 bytes are too few for
        // the XML, so the write breaks off.
        level->SetValue(9.0);
    }
    EXPECT_EQ(before, Read(file));
}
struct ChunkCase
{
    const char* label;
    // The chunk read: the saved one, one without the model, or one whose
    // model object holds nothing readable.
    const char* chunk;
    // Whether the chunk is read through CPartialReadStream. A missing model then means "leave it
    // alone", while in a full read it means "back to defaults".
    bool partial;
    bool accepted;
    // The value of "mix" after the read: 6 if restored, 2 if reset to its default, 8 if left
    // untouched.
    double value;
};

class PluginModelChunks : public testing::TestWithParam<ChunkCase>
{
};

TEST_P(PluginModelChunks, RestoreOrKeepThePluginModel)
{
    ModelsFixture f;
    f.paths.Write(f.paths.GetModelFilePath(),
                  R"(<MODEL><PARAM id="mix" max="10" default="2" persistent="1"/></MODEL>)");
    auto models = f.Connect();
    ASSERT_NE(nullptr, models->GetModel());
    DataModel::ICaptureParam* mix = Param(models->GetModel(), "mix");
    ASSERT_NE(nullptr, mix);
    mix->SetValue(6.0);
    Serialization::CXmlDataObject saved("Preset", Serialization::kXmlAttributes);
    ASSERT_TRUE(models->Serialize(saved));
    // Moves away from the saved 6 so that the three outcomes differ. With "absent", a full read
    // gives 2 and a partial one keeps 8.
    mix->SetValue(8.0);

    // For the "absent" cases this object stays as it is, a Preset without a model in it.
    Serialization::CXmlDataObject chunk("Preset", Serialization::kXmlAttributes);
    const std::string kind = GetParam().chunk;
    if (kind == "saved")
    {
        std::vector<char> text;
        ASSERT_TRUE(saved.ToText(text));
        ASSERT_TRUE(chunk.Parse(text.data()));
    }
    else if (kind == "damaged")
    {
        // The model element is there but carries nothing the model knows, so the read is refused
        // and "mix" must still be 8.
        ASSERT_TRUE(chunk.Parse(R"(<Preset><model junk="1"/></Preset>)"));
    }
    const bool accepted = GetParam().partial ? models->DeSerialize(Serialization::CPartialReadStream(chunk))
                                             : models->DeSerialize(chunk);
    EXPECT_EQ(GetParam().accepted, accepted);
    EXPECT_EQ(GetParam().value, mix->GetValue());
}

INSTANTIATE_TEST_SUITE_P(Cases, PluginModelChunks,
                         testing::Values(ChunkCase{"Saved", "saved", false, true, 6.0},
                                         ChunkCase{"SavedPartial", "saved", true, true, 6.0},
                                         ChunkCase{"Absent", "absent", false, true, 2.0},
                                         ChunkCase{"AbsentPartial", "absent", true, true, 8.0},
                                         ChunkCase{"Damaged", "damaged", false, false, 8.0}),
                         [](const testing::TestParamInfo<ChunkCase>& info) { return info.param.label; });

TEST(AudioPluginModel, WithoutAPluginModelTheChunkHoldsAnEmptyModel)
{
    ModelsFixture f;
    auto models = f.Connect();
    Serialization::CXmlDataObject chunk("Preset", Serialization::kXmlAttributes);
    EXPECT_TRUE(models->Serialize(chunk));
    char* text = nullptr;
    // This overload allocates the text and leaves it to the caller, hence the delete[] below. The
    // check in between is an EXPECT, which does not return early and skip it.
    ASSERT_TRUE(chunk.ToText(text));
    EXPECT_NE(nullptr, std::strstr(text, "<model/>")) << text;
    delete[] text;
    EXPECT_TRUE(models->DeSerialize(chunk));
    EXPECT_TRUE(models->IsEnabled());
}
} // namespace
} // namespace Orvik::Audio::Plugin

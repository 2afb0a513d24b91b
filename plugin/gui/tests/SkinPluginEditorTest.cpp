/*
 * Runs the skin-based editor of a hosted plug-in against a fake plug-in with eight parameters. The
 * fixture writes a skin that exposes the inputs by id, and the tests open the editor in a headless
 * window, look the objects up in the skin's dictionary and compare them with the fake's
 * parameters. Values are checked in both directions: a write to the skin object shows in the
 * parameter at once, while a change of the parameter is seen after the clock advances. A counter
 * in the fake shows when the editor connects to it.
 */
#include "plugin/gui/editor/CSkinPluginEditor.h"

#include "plugin/IAudioPlugin.h"

#include "datamodel/objects/CMTCaptureParam.h"
#include "dsp/CFilterProductInfo.h"
#include "dsp/CProcessInfo.h"
#include "gui/tests/GuiTestFixture.h"
#include "plugin/gui/tests/PluginGUITestSupport.h"
#include "skin/ui/tests/SkinUITestSupport.h"
#include "windowing/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{
namespace SkinPluginEditor
{
// Sets both the number of parameters in the fake and the number of ids in the skin, so the two
// agree.
constexpr int kParams = 8;

// A hosted plug-in of eight parameters that counts what the editor asks it.
class CFakeAudioPlugin : public virtual IAudioPlugin, public virtual IAudioProcessor
{
public:
    // Each parameter runs from 0 to 1. The fake keeps ownership in one list and fills the list it
    // hands out with plain pointers in the same order, so an index means the same parameter in
    // both.
    CFakeAudioPlugin() : m_info("Maker", "Fake"), m_processInfo(2, 2)
    {
        for (int i = 0; i < kParams; ++i)
        {
            m_owned.push_back(std::make_unique<DataModel::Objects::CMTCaptureParam>());
            m_owned.back()->GetWritableInfo().SetMin(0.0);
            m_owned.back()->GetWritableInfo().SetMax(1.0);
            m_params.items.push_back(m_owned.back().get());
        }
    }

    // The index is not checked; it must lie between 0 and 7.
    DataModel::ICaptureParam& Param(int index) { return *m_params.items[index]; }

    // Counts calls of GetInfo and GetProcessor. The tests compare it before and after a step, so
    // the exact number per connection does not matter.
    int asked = 0;

    // IAudioPlugin
    const DSP::IConstFilterProductInfo& GetInfo() const override
    {
        // GetInfo is const but must still count; the cast is allowed because the tests create
        // their plug-ins as non-const objects.
        ++const_cast<CFakeAudioPlugin*>(this)->asked;
        return m_info;
    }
    IAudioProcessor& GetProcessor() override
    {
        ++asked;
        return *this;
    }
    // The hosted plug-in offers no editor of its own.
    IPluginEditor* GetEditor() override { return nullptr; }
    Containers::IVector<IPreset>& GetPresets() override { return m_presets; }
    DataModel::IFileLoader* GetPresetFileLoader() override { return nullptr; }
    DataModel::IFileSaver* GetPresetFileSaver() override { return nullptr; }
    IPresetsManager* GetPresetsManager() override { return nullptr; }
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }

    // IAudioProcessor
    const DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    // The process info also serves as the current configuration, so the two cannot disagree.
    const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override { return m_processInfo; }
    int GetTailSize() const override { return 0; }
    int GetLatency() const override { return 0; }
    void Prepare(double, const DSP::ProcessingSetup&) override {}
    void Start() override {}
    void Process(const DSP::ProcessContext&) override {}
    void Idle() override {}
    void Stop() override {}
    void SetBypass(bool) override {}
    bool IsBypassed() const override { return false; }
    Core::IEventProvider* GetBypassChangedEvent() override { return nullptr; }
    const CParams& GetParams() const override { return m_params; }
    CParams& GetParams() override { return m_params; }
    const CStringParams* GetStringParams() const override { return nullptr; }
    CStringParams* GetStringParams() override { return nullptr; }
    void SetParameterValue(int index, double value) override { Param(index).SetValue(value); }

private:
    DSP::CFilterProductInfo m_info;
    DSP::CProcessInfo m_processInfo;
    // Declared before the list of plain pointers, so the parameters are destroyed after the list
    // that points to them.
    std::vector<std::unique_ptr<DataModel::Objects::CMTCaptureParam>> m_owned;
    TObjects<DataModel::ICaptureParam> m_params;
    TObjects<IPreset> m_presets;
};

// The generic editor of a hosted plug-in in a top-level window of the
// headless layer, showing a skin that references the plug-in's inputs.
class SkinPluginEditorTest : public GUI::Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder.
        m_folder =
            std::filesystem::temp_directory_path() / ("skin-plugin-editor-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        m_skin = (m_folder / "generic.xml").string();
        // Joins the ids with semicolons and leaves none at the end: "dsp.input0;dsp.input1" and so
        // on up to "dsp.input7".
        std::string ids;
        for (int i = 0; i < kParams; ++i)
            ids += "dsp.input" + std::to_string(i) + (i + 1 < kParams ? ";" : "");
        std::ofstream(m_skin) << "<SKIN width='320' height='160' background_color='#102030'>"
                              << "<EXPOSED_OBJECTS object_ids='" << ids << "'/></SKIN>";
        m_window = CreateTopLevel(0, 0, 640, 480);
    }
    void TearDown() override
    {
        // Pending window work is run while the skin file still exists.
        wl::headless::Pump();
        std::filesystem::remove_all(m_folder);
        GuiTest::TearDown();
    }

    static Runtime::IDynamicObject* Find(CSkinPluginEditor& editor, const std::string& id)
    {
        return editor.GetGUI().GetSkinWidget().GetSkinData().GetModel().GetObjectsDictionary()->Find(
            id.c_str());
    }
    // Returns null both when the id is missing and when the object does not offer the parameter
    // interface, so callers check one result for both cases.
    static DataModel::ICaptureParam* FindParam(CSkinPluginEditor& editor, int index)
    {
        Runtime::IDynamicObject* object = Find(editor, "dsp.input" + std::to_string(index));
        return object != nullptr ? static_cast<DataModel::ICaptureParam*>(object->GetInterface(
                                       Runtime::TTypeIdentity<DataModel::ICaptureParam>::Id))
                                 : nullptr;
    }

    std::filesystem::path m_folder;
    std::string m_skin;
    wl::HWND m_window = nullptr;
    CFakeAudioPlugin m_plugin;
};

TEST_F(SkinPluginEditorTest, TheSkinReachesTheHostedPluginsInputs)
{
    CSkinPluginEditor editor(&m_plugin, 1.0);
    editor.SetSkinFile(m_skin.c_str());
    IPluginEditor& facet = editor.GetEditor();
    ASSERT_TRUE(facet.Open(m_window));
    wl::headless::Pump();
    // At a scale of 1.0 the editor takes the size written in the skin.
    EXPECT_EQ(facet.GetSize(), Core::C2DSize(320, 160));
    for (int i = 0; i < kParams; ++i)
        EXPECT_NE(Find(editor, "dsp.input" + std::to_string(i)), nullptr) << i;
    // The ids run from 0 to 7, so 8 is the first one past the end.
    EXPECT_EQ(Find(editor, "dsp.input8"), nullptr);
    facet.Idle();
    facet.Close();
}

TEST_F(SkinPluginEditorTest, TheSkinsObjectsMoveTheParametersAndFollowThem)
{
    CSkinPluginEditor editor(&m_plugin, 1.0);
    editor.SetSkinFile(m_skin.c_str());
    ASSERT_TRUE(editor.GetEditor().Open(m_window));
    wl::headless::Pump();
    for (int i = 0; i < kParams; ++i)
    {
        DataModel::ICaptureParam* object = FindParam(editor, i);
        ASSERT_NE(object, nullptr) << i;
        // Multiples of 0.125 are exact in binary. Parameter 2 is set to 0.25 through the skin,
        // read back from the plug-in, and then moved by the plug-in to 0.75.
        object->SetValue(0.125 * i);
        EXPECT_DOUBLE_EQ(m_plugin.Param(i).GetValue(), 0.125 * i) << i;
        m_plugin.Param(i).SetValue(1.0 - 0.125 * i);
    }
    // The values are polled on every tick.
    wl::headless::AdvanceClock(200);
    wl::headless::Pump();
    // A second pass after the clock has advanced, so each skin object must now show the value that
    // the plug-in set last.
    for (int i = 0; i < kParams; ++i)
    {
        DataModel::ICaptureParam* object = FindParam(editor, i);
        ASSERT_NE(object, nullptr) << i;
        EXPECT_DOUBLE_EQ(object->GetValue(), 1.0 - 0.125 * i) << i;
    }
    editor.GetEditor().Close();
}

TEST_F(SkinPluginEditorTest, TheSamePluginTwiceDoesNotReconnectAndNullDisconnects)
{
    CSkinPluginEditor editor(&m_plugin, 1.0);
    // Taken after construction, which has already connected the plug-in; the next check proves
    // that the counter moved.
    const int asked = m_plugin.asked;
    EXPECT_GT(asked, 0);
    editor.SetSkinPluginEditorHost(&m_plugin);
    // Setting the plug-in that is already connected must leave it alone, so the counter may not
    // rise by even one.
    EXPECT_EQ(m_plugin.asked, asked);
    editor.SetSkinPluginEditorHost(nullptr);
    EXPECT_EQ(editor.GetPlugin(), nullptr);

    CFakeAudioPlugin other;
    editor.SetSkinPluginEditorHost(&other);
    EXPECT_GT(other.asked, 0);
    // Neither the disconnect nor the move to another plug-in asks the first one anything more.
    EXPECT_EQ(m_plugin.asked, asked);
}

TEST_F(SkinPluginEditorTest, DestructionDisconnectsBeforeThePluginGoes)
{
    // Kept on the heap so that the test decides when the plug-in goes, which is after the editor.
    auto plugin = std::make_unique<CFakeAudioPlugin>();
    {
        // The scale of 2.0 doubles the 320 by 160 skin to 640 by 320. The editor is not closed
        // here, so its destructor has to deal with an open window.
        CSkinPluginEditor editor(plugin.get(), 2.0);
        editor.SetSkinFile(m_skin.c_str());
        ASSERT_TRUE(editor.GetEditor().Open(m_window));
        wl::headless::Pump();
        EXPECT_EQ(editor.GetEditor().GetSize(), Core::C2DSize(640, 320));
    }
    // Runs what the destroyed editor may have left in the queue while the plug-in is still alive.
    wl::headless::Pump();
    plugin.reset();
}
} // namespace SkinPluginEditor
} // namespace Orvik::Audio::Plugin::Testing

#include "hosting/ModuleTrust.h"
#include "hosting/tests/SlotSkin.h"
#include "hosting/vst2/CVSTPluginPropertyValue.h"
#include "hosting/vst2/tests/CProbeModule.h"

#include "gui/CWidgetAdapter.h"
#include "gui/IWidget.h"
#include "gui/tests/GuiTestFixture.h"
#include "plugin/vst2/abi/Opcodes.h"
#include "windowing/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <thread>

namespace Orvik::Audio::VSTHost::Testing::SlotHostThread
{
namespace
{
using PluginHost::Testing::CSlotSkin;

// CSlotSkin with a skin widget over a host window, so that the slot shows
// editors.
class CWidgetSkin : public AppEngine::IAppModelConnect
{
public:
    explicit CWidgetSkin(GUI::IWidget* widget)
    {
        m_widget.AddView(widget, false, GUI::IWidget::kInterfaceId);
    }
    Runtime::IDynamicObject* FindModelObject(const char* identifier) override
    {
        return std::string_view(identifier) == "orvikUI.widget" ? &m_widget
                                                                : slot.FindModelObject(identifier);
    }
    System::IThreadInvoker* GetThreadInvoker() override { return slot.GetThreadInvoker(); }
    System::ITimerProvider* GetTimerProvider() override { return nullptr; }

    CSlotSkin slot;

private:
    Runtime::CDynamicObject m_widget;
};

// A slot holding the probe with an editor whose own thread calls the host
// from effOpen until effClose.
class SlotHostThread : public GUI::Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        probe.Config().flags |= OrvikExt::VSTPlugin::effFlagsHasEditor;
        probe.Config().hostThread = true;
        // As if chosen in the "Load VST..." dialog: rebuilds may load it again.
        PluginHost::AddUserChosenModule(probe.path.c_str());
        skin = std::make_unique<CWidgetSkin>(
            GUI::CWidgetAdapter::GetOrCreate(CreateTopLevel(100, 100, 600, 400)));
        action = PluginHost::Testing::MakeSlot(PluginHost::Testing::SlotAttributes());
        action->Connect(*skin);
        openBefore = probe.state->openEffects;
        Load();
    }

    void TearDown() override
    {
        action.reset();
        skin.reset();
        wl::headless::Pump();
        GuiTest::TearDown();
    }

    // A new instance of the probe set into the slot in one gesture, its
    // parameters mapped to the skin's controls.
    void Load()
    {
        CVSTPluginPropertyValue value;
        ASSERT_TRUE(value.LoadPlugin(probe.path.c_str(), 0));
        skin->slot.plugin.BeginCapture();
        skin->slot.plugin.SetValue(value);
        skin->slot.plugin.EndCapture();
        action->MapAllParameters();
    }

    // The posted work, the windows' messages and one 50 ms tick of their
    // timers (the editor window's idle call), after the effect's thread made
    // two more rounds of host calls.
    void Settle()
    {
        const int rounds = probe.state->hostThreadRounds.load();
        while (action->GetRunningPlugin() != nullptr && probe.state->hostThreadRounds.load() < rounds + 2)
            std::this_thread::yield();
        skin->slot.invoker.Drain();
        wl::headless::Pump();
        wl::headless::AdvanceClock(50);
        wl::headless::Pump();
        skin->slot.invoker.Drain();
    }

    CProbeModule probe{"probe_effect"};
    int openBefore = 0;
    std::unique_ptr<CWidgetSkin> skin;
    std::unique_ptr<PluginHost::CLoadAudioPluginAction> action;
};

// Reloads, an emptied slot loaded again, new oversampling and the editor
// shown and hidden, 20 changes, while each instance's own thread sends
// gestures and automation of its mapped parameters and editor sizes: every
// instance is released while its thread may be calling, and each change
// leaves one instance running with its parameters mapped.
TEST_F(SlotHostThread, TwentyChangesWhileTheEffectsThreadCallsTheHost)
{
    ASSERT_NE(action->GetRunningPlugin(), nullptr);
    for (int change = 0; change < 20; ++change)
    {
        SCOPED_TRACE(change);
        switch (change % 4)
        {
        case 0:
            action->RebuildPluginValue([](DataModel::Objects::IDynamicPropertyValue&) { return true; });
            break;
        case 1:
            action->RemovePlugin();
            Settle();
            EXPECT_EQ(probe.state->openEffects, openBefore);
            Load();
            break;
        case 2:
            // The value loaded at the change before oversamples 1 times.
            action->SetOversamplingRatio(2.0);
            break;
        default:
        {
            const bool shown = action->IsEditorShown();
            action->ToggleEditor();
            EXPECT_NE(action->IsEditorShown(), shown);
            break;
        }
        }
        Settle();
        ASSERT_NE(action->GetRunningPlugin(), nullptr);
        EXPECT_EQ(action->GetMappedParameterCount(), 2);
        EXPECT_EQ(probe.state->openEffects, openBefore + 1);
    }
    EXPECT_EQ(probe.state->Count(OrvikExt::VSTPlugin::effOpen), 16)
        << "five reloads of each kind and the first";
    EXPECT_GT(probe.state->Count(OrvikExt::VSTPlugin::effEditOpen), 0) << "the effect's own editor was shown";
    action->RemovePlugin();
    EXPECT_EQ(probe.state->openEffects, openBefore);
}
} // namespace
} // namespace Orvik::Audio::VSTHost::Testing::SlotHostThread

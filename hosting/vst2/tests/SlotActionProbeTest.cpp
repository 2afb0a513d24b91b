/*
 * Drives a plug-in slot with the probe effect and plays the effect's side itself, to check what
 * edits made in the effect do to the skin's controls. CProbeSlot loads the probe, connects the
 * action to the skin and keeps the raw effect, so that a test can call the host as the effect
 * would. What those calls cause is read after the skin's invoker was drained. The second test
 * sends such calls from another thread while the main thread remaps, reconnects and disconnects
 * the slot.
 */
#include "hosting/tests/SlotSkin.h"
#include "hosting/vst2/CVSTPluginAdapter.h"
#include "hosting/vst2/CVSTPluginPropertyValue.h"
#include "hosting/vst2/tests/CProbeModule.h"
#include "plugin/vst2/abi/Opcodes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Orvik::Audio::PluginHost::Testing
{
namespace
{
using VSTHost::Testing::CProbeModule;

// A slot of CSlotSkin holding the probe effect (three parameters).
struct CProbeSlot
{
    CProbeSlot()
    {
        VSTHost::CVSTPluginPropertyValue value;
        EXPECT_TRUE(value.LoadPlugin(probe.path.c_str(), 0));
        skin.plugin.SetValue(value);
        action = MakeSlot(SlotAttributes(), &lock, &change);
        action->Connect(skin);
        // The cast gives null when no plug-in runs or it is no VST 2 adapter; each test asserts
        // effect before it calls through it.
        auto* adapter = dynamic_cast<VSTHost::CVSTPluginAdapter*>(action->GetRunningPlugin());
        effect = adapter != nullptr ? adapter->GetCaller().GetEffect() : nullptr;
    }
    ~CProbeSlot()
    {
        // Work already posted is drained after the disconnect, while the skin, the lock and the
        // action still exist.
        action->Disconnect();
        skin.invoker.Drain();
    }
    // One edit in the effect's own editor: it sets its value, then tells the host.
    void Edit(int index, float value)
    {
        probe.state->host(effect, audioMasterBeginEdit, index, 0, nullptr, 0.0f);
        effect->setParameter(effect, index, value);
        probe.state->host(effect, audioMasterAutomate, index, 0, nullptr, value);
        probe.state->host(effect, audioMasterEndEdit, index, 0, nullptr, 0.0f);
    }

    CProbeModule probe{"probe_effect"};
    CSlotSkin skin;
    System::CCriticalSection lock;
    CRunCounter change;
    std::unique_ptr<CLoadAudioPluginAction> action;
    AEffect* effect = nullptr;
};

TEST(SlotActionVST2Probe, TheEffectsOwnEditsReachTheControllerAndTheMappedControl)
{
    CProbeSlot slot;
    ASSERT_NE(slot.effect, nullptr);
    EXPECT_EQ(slot.skin.loaded.GetValue(), 1.0);
    slot.action->AssignParameter(1);
    EXPECT_EQ(slot.skin.Text(*slot.skin.names[0]),
              slot.action->GetRunningPlugin()->GetProcessor().GetParams().GetAt(1)->GetInfo().GetName());
    slot.Edit(1, 0.75f);
    slot.skin.invoker.Drain();
    EXPECT_EQ(slot.change.runs, 2) << "the first change and the gesture's end";
    EXPECT_NEAR(slot.skin.controls[0]->GetValue(), 0.5, 1e-6) << "position 0.75 of -1 to 1";
    // Sent without begin and end: if it were passed on, the control would go to -1 + 0.25 * 2 =
    // -0.5.
    slot.effect->setParameter(slot.effect, 1, 0.25f);
    slot.probe.state->host(slot.effect, audioMasterAutomate, 1, 0, nullptr, 0.25f);
    slot.skin.invoker.Drain();
    EXPECT_NEAR(slot.skin.controls[0]->GetValue(), 0.5, 1e-6) << "automation outside a gesture is not echoed";
}

TEST(SlotActionVST2Probe, EditsOnTheEffectsThreadWhileTheSlotIsRemappedAndDisconnected)
{
    CProbeSlot slot;
    ASSERT_NE(slot.effect, nullptr);
    std::atomic<int> gestures{0};
    std::thread editor(
        [&]
        {
            // The gestures and notifications only: the probe keeps its
            // values unguarded, as a plug-in's own storage is its business.
            for (int i = 0; i < 3000; ++i)
            {
                slot.probe.state->host(slot.effect, audioMasterBeginEdit, i % 3, 0, nullptr, 0.0f);
                slot.probe.state->host(slot.effect, audioMasterAutomate, i % 3, 0, nullptr, 0.5f);
                slot.probe.state->host(slot.effect, audioMasterEndEdit, i % 3, 0, nullptr, 0.0f);
                gestures.fetch_add(1);
            }
        });
    // One gesture at least reaches the connected slot, however the threads
    // are scheduled.
    while (gestures.load() == 0)
        std::this_thread::yield();
    // Each round toggles learn mode twice and so ends in the mode it began with; rounds 9, 19, 29,
    // 39 and 49 also connect again without a Disconnect before.
    for (int round = 0; round < 50; ++round)
    {
        slot.action->MapAllParameters();
        slot.action->ToggleLearnMode();
        slot.skin.invoker.Drain();
        slot.action->AssignParameter(-1);
        slot.action->ToggleLearnMode();
        if (round % 10 == 9)
        {
            slot.action->Connect(slot.skin);
        }
        slot.skin.invoker.Drain();
    }
    slot.action->Disconnect();
    // The join comes before the last drain, so that the thread posts nothing after it, and before
    // the slot it uses by reference goes out of scope.
    editor.join();
    slot.skin.invoker.Drain();
    EXPECT_GE(slot.change.runs, 1);
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing

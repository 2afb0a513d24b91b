/*
 * Tests a plug-in slot holding the VST 3 probe, from loading through mapping and learn mode to
 * reconnecting. CVST3Slot loads the probe into the skin's plug-in property and connects the slot
 * action to that skin. Edits enter through the component handler recorded in the probe's state, as
 * if its own editor had made them. The tests drain the skin's invoker after edits and before they
 * check controls, messages or the change counter.
 */
#include "hosting/actions/CListPluginParametersAction.h"
#include "hosting/tests/SlotSkin.h"
#include "hosting/vst3/CVST3HostParamAdapter.h"
#include "hosting/vst3/CVST3PluginPropertyValue.h"
#include "hosting/vst3/abi/IEditController.h"
#include "hosting/vst3/tests/CVST3Probe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace Orvik::Audio::VST3Host::Testing::SlotActionVST3
{
namespace
{
using PluginHost::Testing::CRunCounter;
using PluginHost::Testing::CSlotErrorLog;
using PluginHost::Testing::CSlotSkin;
using PluginHost::Testing::MakeSlot;
using PluginHost::Testing::SlotAttributes;

// A slot of CSlotSkin holding the VST 3 probe ("Gain" and two plain
// parameters), made by the factory and connected.
struct CVST3Slot
{
    // The probe's record is reset before the load, because the load leaves the component handler
    // in it. The property gets its value before Connect, after which a plug-in is expected to be
    // running. GoogleTest's fatal assertions do not compile in a constructor, so the results are
    // kept in loaded and connected for the test to check.
    CVST3Slot()
    {
        ResetProbe();
        CVST3PluginPropertyValue value;
        loaded = value.LoadPlugin(ProbeBundle().c_str(), ProbeClass());
        skin.plugin.SetValue(value);
        action = MakeSlot(SlotAttributes(), &lock, &change, &log);
        connected = action->Connect(skin);
    }
    // This body runs before the members are destroyed, so work still queued on the invoker runs
    // while the action, lock, counter and log exist.
    ~CVST3Slot()
    {
        action->Disconnect();
        skin.invoker.Drain();
    }
    // The handler the probe's controller reports its own edits through.
    OrvikExt::VST3::IComponentHandler* Handler() const
    {
        return static_cast<OrvikExt::VST3::IComponentHandler*>(ProbeVST3GetState()->componentHandler);
    }
    // One edit in the plug-in's own editor: it sets its controller's value,
    // then tells the host.
    void Edit(int index, double value) const
    {
        // The slot's list goes by index but the handler goes by the VST 3 id, so the parameter is
        // cast to its VST 3 adapter to get the id and the controller.
        auto* hosted = dynamic_cast<CVST3HostParamAdapter*>(
            action->GetRunningPlugin()->GetProcessor().GetParams().GetAt(index));
        const OrvikExt::VST3::uint32 id = hosted->GetParameterInfo().id;
        Handler()->beginEdit(id);
        hosted->GetController()->setParamNormalized(id, value);
        Handler()->performEdit(id, value);
        Handler()->endEdit(id);
    }
    std::string ParamName(int index) const
    {
        return action->GetRunningPlugin()->GetProcessor().GetParams().GetAt(index)->GetInfo().GetName();
    }

    // Members are destroyed in reverse order: action goes first, before the lock, counter and log
    // whose addresses it was given and the skin it was connected to.
    CSlotSkin skin;
    System::CCriticalSection lock;
    CRunCounter change;
    CSlotErrorLog log;
    std::unique_ptr<PluginHost::CLoadAudioPluginAction> action;
    bool loaded = false;
    bool connected = false;
};

TEST(SlotActionVST3Probe, TheProbeRunsInTheSlotAndAParameterListNamesItsParameters)
{
    CVST3Slot slot;
    ASSERT_TRUE(slot.loaded);
    EXPECT_TRUE(slot.connected);
    ASSERT_NE(slot.action->GetRunningPlugin(), nullptr);
    EXPECT_EQ(slot.skin.loaded.GetValue(), 1.0);
    EXPECT_EQ(slot.skin.error.GetValue(), 0.0);
    EXPECT_EQ(slot.action->GetPluginMappingIndex(), 2);
    ASSERT_EQ(slot.action->GetRunningPlugin()->GetProcessor().GetParams().GetCount(), 3);
    EXPECT_EQ(slot.ParamName(0), "Gain");

    Containers::CNamedAttributes attributes;
    attributes.SetAttribute("plugin_property_id", "dsp.input_property2");
    attributes.SetAttribute("params_list_string_id", "message");
    attributes.SetAttribute("sync", "true");
    std::unique_ptr<AppEngine::ICustomAction> list(
        PluginHost::CListPluginParametersActionFactory().CreateAction(attributes));
    ASSERT_TRUE(list->Connect(slot.skin));
    list->Execute();
    // The names are joined in parameter order, with semicolons between them and none after the
    // last.
    EXPECT_EQ(slot.skin.Text(slot.skin.message),
              slot.ParamName(0) + ";" + slot.ParamName(1) + ";" + slot.ParamName(2));
    list->Disconnect();
}

TEST(SlotActionVST3Probe, TheProbesOwnEditsReachTheControllerAndTheMappedControl)
{
    CVST3Slot slot;
    ASSERT_NE(slot.action->GetRunningPlugin(), nullptr);
    ASSERT_NE(slot.Handler(), nullptr);
    slot.action->AssignParameter(0);
    EXPECT_EQ(slot.skin.Text(*slot.skin.names[0]), "Gain");
    EXPECT_EQ(slot.skin.Text(slot.skin.message), "Gain mapped to c0");
    EXPECT_EQ(slot.action->GetMappedParameterCount(), 1);

    slot.Edit(0, 0.75);
    slot.skin.invoker.Drain();
    EXPECT_EQ(slot.change.runs, 2) << "the first change and the gesture's end";
    // The control's range is 2 wide, so the normalized 0.75 becomes -1 + 0.75 * 2 = 0.5.
    EXPECT_NEAR(slot.skin.controls[0]->GetValue(), 0.5, 1e-9) << "position 0.75 of -1 to 1";

    // The same call a second time undoes the mapping.
    slot.action->AssignParameter(0);
    EXPECT_EQ(slot.action->GetMappedParameterCount(), 0);
    EXPECT_EQ(slot.skin.Text(*slot.skin.names[0]), "Control") << "an emptied control gets its name back";
    slot.Edit(0, 0.25);
    slot.skin.invoker.Drain();
    // A control still linked would have moved to -1 + 0.25 * 2 = -0.5.
    EXPECT_NEAR(slot.skin.controls[0]->GetValue(), 0.5, 1e-9) << "no longer linked";
}

TEST(SlotActionVST3Probe, MapAllAndLearnModeOverTheProbesParameters)
{
    CVST3Slot slot;
    ASSERT_NE(slot.action->GetRunningPlugin(), nullptr);
    // Two of the three parameters get a control, which leaves parameter 2 unmapped for learn mode
    // below.
    slot.action->MapAllParameters();
    EXPECT_EQ(slot.skin.Text(slot.skin.message), "Not enough controls for all parameters.");
    EXPECT_EQ(slot.skin.Table().GetCount(), 2);
    EXPECT_EQ(slot.action->GetMappedParameterCount(), 2);

    // Parameter 1 was mapped above, so this call frees c1 again.
    slot.action->AssignParameter(1);
    slot.action->ToggleLearnMode();
    ASSERT_TRUE(slot.action->IsLearning());
    slot.Edit(2, 0.5);
    slot.skin.invoker.Drain();
    EXPECT_EQ(slot.skin.Text(slot.skin.message), slot.ParamName(2) + " mapped to c1")
        << "the freed control learns the touched parameter";
    slot.action->ToggleLearnMode();
    EXPECT_FALSE(slot.action->IsLearning());
}

// Edit() would look up the running plug-in on the editor thread while this one reconnects the
// slot, so the thread calls a handler fetched beforehand. That one pointer is used across all the
// reconnections and must stay valid through them.
TEST(SlotActionVST3Probe, EditsOnThePluginsThreadWhileTheSlotIsRemappedAndReconnected)
{
    CVST3Slot slot;
    ASSERT_NE(slot.action->GetRunningPlugin(), nullptr);
    OrvikExt::VST3::IComponentHandler* handler = slot.Handler();
    ASSERT_NE(handler, nullptr);
    std::thread editor(
        [&]
        {
            for (int i = 0; i < 2000; ++i)
            {
                handler->beginEdit(Probes::kGainID);
                handler->performEdit(Probes::kGainID, (i % 100) / 100.0);
                handler->endEdit(Probes::kGainID);
            }
        });
    for (int round = 0; round < 40; ++round)
    {
        slot.action->MapAllParameters();
        slot.action->ToggleLearnMode();
        slot.skin.invoker.Drain();
        slot.action->AssignParameter(-1);
        slot.action->ToggleLearnMode();
        // True in rounds 9, 19, 29 and 39, so the slot is reconnected four times, with no
        // Disconnect before it.
        if (round % 10 == 9)
        {
            slot.action->Connect(slot.skin);
        }
        slot.skin.invoker.Drain();
    }
    // After the join no gesture from the thread can overlap the one made below.
    editor.join();
    // However the edits above fell between the reconnections, the slot still
    // listens once they are over.
    const int before = slot.change.runs;
    handler->beginEdit(Probes::kGainID);
    handler->performEdit(Probes::kGainID, 0.75);
    handler->endEdit(Probes::kGainID);
    slot.skin.invoker.Drain();
    EXPECT_GT(slot.change.runs, before);
}
} // namespace
} // namespace Orvik::Audio::VST3Host::Testing::SlotActionVST3

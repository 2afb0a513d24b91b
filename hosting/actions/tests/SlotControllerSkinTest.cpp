#include "hosting/actions/CLoadAudioPluginAction.h"

#include "plugin/gui/tests/SkinGUITestSupport.h"

#include "datamodel/objects/IConstAction.h"
#include "skin/model/CCustomActionWrapper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace Orvik::Audio::PluginHost::Testing
{
namespace
{
using Plugin::Testing::CStateHarness;

// The impulse test filter whose one custom property holds the plug-in
// itself ("self_plugin"), so that a slot over "dsp.input_property1" runs it.
class CSelfSlotFilter : public Plugin::Testing::CImpulseTestFilter
{
public:
    CSelfSlotFilter() : CImpulseTestFilter(1)
    {
        DataModel::Testing::CFakeMetadata self;
        self.SetParam("self_plugin", 1.0);
        DSP::CCustomPropertyInfos properties;
        properties.GetElements().SetSize(2, true);
        properties.GetElements().GetData()[0] =
            DataModel::Objects::CCustomPropertyInfo(Plugin::Testing::CRatedInfo());
        properties.GetElements().GetData()[1] =
            DataModel::Objects::CCustomPropertyInfo("Slot", nullptr, &self);
        SetInputCustomPropertiesInfo(properties);
    }
};

// The GUI controller over a plug-in whose data folder holds the shipped
// global model, showing a skin with one slot action over the plug-in's
// self-hosting property.
class SlotControllerSkin : public Plugin::Testing::SkinGUITest
{
protected:
    void SetUp() override
    {
        SkinGUITest::SetUp();
        gui.reset();
        plugin.reset();
        const std::filesystem::path global = Paths().GetGlobalModelFilePath();
        std::filesystem::create_directories(global.parent_path());
        std::filesystem::copy_file(std::string(ORVIK_FACTORY_DATA) + "/Model/global.model", global);
        plugin = std::make_unique<CStateHarness>(roots, 1, Plugin::CPluginOptions(), new CSelfSlotFilter);
        gui = std::make_unique<Plugin::CAudioPluginSkinGUI>();
        gui->GetSkinWidget().SetReportBox(&report);
        WriteFile(FactoryDefault(),
                  Plugin::Testing::SizedSkin(
                      300, 200,
                      "<PARAM id='slot_loaded' min='0' max='1' default='0'/>"
                      "<ACTION id='slot' type='load_plugin_action' exposed='true' "
                      "plugin_property_id='dsp.input_property1' plugin_loaded_param_id='slot_loaded'/>"));
    }

    // Attaches with answers queued for every load error box, so that a
    // failing load ends in the empty window instead of waiting for the user.
    void AttachWithoutBoxes()
    {
        constexpr int kBoxes = 4;
        AnswerBoxes(kBoxes);
        Attach();
        int unused = 0;
        while (wl::detail::TakeMessageBoxAnswer())
            ++unused;
        EXPECT_EQ(unused, kBoxes) << "a load error box was shown";
    }

    // The skin's slot action, or null.
    CLoadAudioPluginAction* Slot()
    {
        Runtime::IDynamicObject* object = Find("slot");
        auto* action = object != nullptr
                           ? static_cast<DataModel::Objects::IConstAction*>(object->GetInterface(
                                 Runtime::TTypeIdentity<DataModel::Objects::IConstAction>::Id))
                           : nullptr;
        auto* wrapper = dynamic_cast<AppEngine::CCustomActionWrapper*>(action);
        return wrapper != nullptr ? dynamic_cast<CLoadAudioPluginAction*>(wrapper->GetCustomAction())
                                  : nullptr;
    }

    // One edit of the running plug-in's first parameter: the controller's
    // change notifications it caused. The harness's host adapters make no
    // gestures, so only the first change after a connection notifies.
    int Notifications(CLoadAudioPluginAction& slot)
    {
        DataModel::ICaptureParam* hosted = slot.GetRunningPlugin()->GetProcessor().GetParams().GetAt(0);
        AppEngine::Testing::CNotifyCounter changes;
        gui->GetSkinWidget().GetModelChangedEvent().Connect(&changes);
        hosted->BeginCapture();
        hosted->SetValue(hosted->GetValue() != hosted->GetInfo().GetMax() ? hosted->GetInfo().GetMax()
                                                                          : hosted->GetInfo().GetMin());
        hosted->EndCapture();
        wl::headless::Pump();
        gui->GetSkinWidget().GetModelChangedEvent().RemoveAllOf(&changes);
        return changes.count;
    }
};

TEST_F(SlotControllerSkin, ASlotLoadsWithoutErrorsAndASecondConnectLeavesOneActionListening)
{
    Connect();
    AttachWithoutBoxes();
    EXPECT_TRUE(report.errors.empty()) << report.errors.front();
    EXPECT_EQ(LoadedSkin(), FactoryDefault());
    CLoadAudioPluginAction* first = Slot();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetRunningPlugin(), nullptr) << "the plug-in runs in its own slot";
    EXPECT_EQ(first->GetPluginMappingIndex(), 1);
    EXPECT_EQ(Notifications(*first), 1);

    Connect();
    AttachWithoutBoxes();
    EXPECT_TRUE(report.errors.empty()) << report.errors.front();
    CLoadAudioPluginAction* second = Slot();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->GetRunningPlugin(), nullptr);
    EXPECT_EQ(Notifications(*second), 1) << "the first skin's action listens no more";
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing

/*
 * Runs the skin editor as the controller that a plug-in instance owns, over the graph the product
 * ships, instead of the lighter setup of the base fixture. SetUp builds the instance from a
 * description, hands it host adapters and keeps a plain pointer to the controller; TearDown undoes
 * this in reverse. One test loads a skin with hundreds of object references and a script and
 * expects no reported error. The other sends the editor's state through the host chunk and back.
 */
#include "plugin/gui/tests/SkinGUITestSupport.h"

#include "filters/graph/CHalcyra.h"

#include "windowing/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <vector>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
constexpr int kReferences = 200;

// The product graph's instance owning a controller, as the entry point makes
// it, over the test's data folders.
class SkinGUIProductTest : public SkinGUITest
{
protected:
    void SetUp() override
    {
        SkinGUITest::SetUp();
        // The base fixture's own editor and plug-in go first, so that a single instance is alive
        // during the test.
        gui.reset();
        plugin.reset();
        CPluginDescription description;
        description.filter = new PluginsFilters::CHalcyra(2);
        // The same pointer goes into the description and into controller; the fixture never
        // deletes it, as the instance owns it.
        description.gui = controller = new CAudioPluginSkinGUI();
        description.timerProvider = &timers;
        controller->GetSkinWidget().SetReportBox(&report);
        internals = std::make_unique<CAudioPluginInternals>(description, "VST", roots.config);
        adapters = std::make_unique<CFakeHostAdapters>(internals->GetInputParamsInfo());
        internals->BindHost(adapters.get(), nullptr, nullptr);
    }
    void TearDown() override
    {
        // Shutdown comes before destruction, and the adapters go last because BindHost gave the
        // instance a raw pointer to them.
        internals->Shutdown();
        internals.reset();
        adapters.reset();
        SkinGUITest::TearDown();
    }

    // A skin referring to 200 of the plug-in's objects, with a script.
    std::string ProductSkin()
    {
        std::vector<std::string> ids;
        const int inputs = internals->GetGUIConnections().GetInputParams()->GetCount();
        // Inputs fill the list first, then outputs, then names ending in .paused up to exactly
        // 200. With 10 inputs and 4 outputs, 186 names would be of the last kind.
        for (int i = 0; i < inputs && static_cast<int>(ids.size()) < kReferences; ++i)
            ids.push_back("dsp.input" + std::to_string(i));
        const auto* outputs = internals->GetGUIConnections().GetOutputParams();
        for (int i = 0;
             outputs != nullptr && i < outputs->GetCount() && static_cast<int>(ids.size()) < kReferences; ++i)
            ids.push_back("dsp.output" + std::to_string(i));
        for (int i = 0; static_cast<int>(ids.size()) < kReferences; ++i)
            ids.push_back("dsp.input" + std::to_string(i) + ".paused");
        std::string list;
        for (const std::string& id : ids)
            list += id + ";";
        return SizedSkin(
            640, 480,
            "<EXPOSED_OBJECTS object_ids='" + list +
                "current_preset.name;gui.zoom'/>"
                "<PARAM id='mark' max='100' exposed='1'/>"
                "<PARAM id='trigger' max='10' exposed='1' on_value_changed_script='mark = this + 1;'/>"
                "<SCRIPT script='double twice(double x) { return 2 * x; }'/>");
    }

    TestSupport::CManualTimerProvider timers;
    CAudioPluginSkinGUI* controller = nullptr;
    std::unique_ptr<CAudioPluginInternals> internals;
    std::unique_ptr<CFakeHostAdapters> adapters;
};

TEST_F(SkinGUIProductTest, ASkinOfTwoHundredPluginObjectsWithAScriptBuildsWithoutErrors)
{
    WriteFile(FactoryDefault(), ProductSkin());
    ASSERT_TRUE(controller->AttachToParent(host));
    wl::headless::Pump();
    EXPECT_TRUE(report.errors.empty()) << (report.errors.empty() ? "" : report.errors.front());
    AppEngine::IAppObjectsDictionary& objects =
        *controller->GetSkinWidget().GetSkinData().GetModel().GetObjectsDictionary();
    EXPECT_NE(nullptr, objects.Find("dsp.input0"));
    EXPECT_NE(nullptr, objects.Find("current_preset.name"));
    DataModel::ICaptureParam* trigger = objects.GetParam("trigger", false);
    ASSERT_NE(nullptr, trigger);
    trigger->SetValue(4.0);
    // Setting trigger to 4 runs its script, where this is the new value: 4 + 1 = 5 lands in mark.
    EXPECT_EQ(5.0, objects.GetParam("mark", false)->GetValue()) << "the skin's script ran";
}

TEST_F(SkinGUIProductTest, TheChunkCarriesTheGUIRecordAndRestoresItsZoom)
{
    ASSERT_TRUE(controller->AttachToParent(host));
    wl::headless::Pump();
    controller->SetZoomPercent(150.0);
    wl::headless::Pump();
    std::vector<char> chunk;
    ASSERT_TRUE(internals->GetChunk(chunk));
    // The chunk is read as text up to its zero byte, which is why SetChunk below gets size() + 1
    // bytes.
    const std::string text(chunk.data());
    EXPECT_NE(std::string::npos, text.find("<GUI")) << text;
    controller->SetZoomPercent(100.0);
    wl::headless::Pump();
    ASSERT_TRUE(internals->SetChunk(text.c_str(), text.size() + 1));
    wl::headless::Pump();
    EXPECT_EQ(1.5, controller->GetSkinZoom());
    int width = 0;
    int height = 0;
    controller->GetSize(width, height);
    // Zoom 1.5 gives 450, so the window itself was resized from its width of 300 at zoom 1.
    EXPECT_EQ(450, width);
    EXPECT_TRUE(controller->GetSkinWidget().GetSkinData().GetSkinModel().IsEnabled());
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing

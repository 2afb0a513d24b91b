/*
 * Checks which PLUGIN variables a set of connections defines, and which objects a model file
 * brings to life. The variable cases each fill fresh connections, collect the definitions in a map
 * and compare it whole, so a missing name fails as surely as a surplus one. The build tests write
 * model text to a temporary file, build it against three input parameters and look the results up
 * in the model's dictionary. A value reaches a linked parameter in the test after a hand-made
 * timer tick.
 */
#include "plugin/gui/tests/PluginGUITestSupport.h"

#include "plugin/gui/BuildPluginModel.h"
#include "plugin/gui/DefinePluginSkinVariables.h"

#include "datamodel/core/TValue.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/ValueEquals.h"
#include "dsp/CFilterProductInfo.h"
#include "dsp/CProcessInfo.h"
#include "foundation/coreutilities/CMemMessageLog.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace Orvik::Audio::Plugin
{
namespace
{
using Variables = std::map<std::string, std::string>;

// Collects the callback's definitions by name. A name defined twice keeps its last value, so a
// repeated definition does not show in the comparison.
Variables Define(const IPluginGUIConnections& connections)
{
    Variables variables;
    DefinePluginSkinVariables(connections,
                              [&variables](const char* name, const char* value) { variables[name] = value; });
    return variables;
}

const Variables kAlways = {{"PLUGIN_INPUT_PARAMS_COUNT", "0"},
                           {"PLUGIN_INPUT_STRINGS_COUNT", "0"},
                           {"PLUGIN_INPUT_CURVES_COUNT", "0"},
                           {"PLUGIN_INPUT_SURFACES_COUNT", "0"},
                           {"PLUGIN_INPUT_CUSTOM_PROPERTIES_COUNT", "0"},
                           {"PLUGIN_OUTPUT_PARAMS_COUNT", "0"},
                           {"PLUGIN_PRIVATE_OUTPUT_PARAMS_COUNT", "0"},
                           {"PLUGIN_OUTPUT_STRINGS_COUNT", "0"},
                           {"PLUGIN_OUTPUT_CURVES_COUNT", "0"},
                           {"PLUGIN_OUTPUT_SURFACES_COUNT", "0"},
                           {"PLUGIN_OUTPUT_CUSTOM_PROPERTIES_COUNT", "0"},
                           {"PLUGIN_FORMAT", ""},
                           {"PLUGIN_HAS_CPU_METER", "0"},
                           {"PLUGIN_HAS_TRANSPORT_CONTROL", "0"},
                           {"PLUGIN_HAS_AUDIO_IO_CONFIG", "0"}};

// Works on its own copy, so kAlways stays as it is. A change replaces an existing entry or adds a
// new one: ProcessAndFormat replaces PLUGIN_FORMAT and adds two counts, which turns 15 entries
// into 17.
Variables With(Variables variables, const Variables& changes)
{
    for (const auto& [name, value] : changes)
    {
        variables[name] = value;
    }
    return variables;
}

struct VariablesCase
{
    // Becomes part of the test's name, so it has to be unique in the suite and made of letters,
    // digits or underscores.
    const char* label;
    std::function<void(CGUIConnections&)> setup;
    // The complete map, not just the differences from kAlways.
    Variables expected;
};

class PluginVariables : public testing::TestWithParam<VariablesCase>
{
};

TEST_P(PluginVariables, DescribeWhatThePluginOffers)
{
    CGUIConnections connections;
    GetParam().setup(connections);
    EXPECT_EQ(GetParam().expected, Define(connections));
}

DSP::CProcessInfo& Process()
{
    // Static because the connections keep a pointer to it that is read after the setup callable
    // has returned.
    static DSP::CProcessInfo process(4, 2);
    return process;
}

DSP::CFilterProductInfo& Product()
{
    // The maker comes first and the product name second, as the Product case shows: PLUGIN_NAME is
    // Verb and PLUGIN_MANUFACTURER is Maker.
    static DSP::CFilterProductInfo product("Maker", "Verb", "1.2", "(c) Maker");
    return product;
}

Testing::TObjects<DataModel::ICaptureParam>& TwoInputs()
{
    static DataModel::Objects::CCaptureParam params[2];
    // Filled once, on the first call; later calls return the same list. It points into the static
    // array above, which lives just as long.
    static Testing::TObjects<DataModel::ICaptureParam> list = []
    {
        Testing::TObjects<DataModel::ICaptureParam> objects;
        objects.items = {&params[0], &params[1]};
        return objects;
    }();
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PluginVariables,
    testing::Values(
        VariablesCase{"NothingOffered", [](CGUIConnections&) {}, kAlways},
        VariablesCase{"ProcessAndFormat",
                      [](CGUIConnections& c)
                      {
                          c.GetFields().processInfo = &Process();
                          c.SetFormatName("VST");
                      },
                      With(kAlways, {{"PLUGIN_AUDIO_INPUTS_COUNT", "4"},
                                     {"PLUGIN_AUDIO_OUTPUTS_COUNT", "2"},
                                     {"PLUGIN_FORMAT", "VST"}})},
        VariablesCase{"Product", [](CGUIConnections& c) { c.GetFields().productInfo = &Product(); },
                      With(kAlways, {{"PLUGIN_NAME", "Verb"},
                                     {"PLUGIN_VERSION", "1.2"},
                                     {"PLUGIN_COPYRIGHT", "(c) Maker"},
                                     {"PLUGIN_MANUFACTURER", "Maker"}})},
        VariablesCase{"InputsAndMeter",
                      [](CGUIConnections& c)
                      {
                          static Testing::CFakeCpuMeter meter;
                          c.GetFields().inputParams = &TwoInputs();
                          c.GetFields().cpuMeter = &meter;
                      },
                      With(kAlways, {{"PLUGIN_INPUT_PARAMS_COUNT", "2"}, {"PLUGIN_HAS_CPU_METER", "1"}})},
        VariablesCase{"EngineWithoutTransport",
                      [](CGUIConnections& c)
                      {
                          // Its transport stays null, and the expected map is plain kAlways: an
                          // engine alone does not turn PLUGIN_HAS_TRANSPORT_CONTROL to 1.
                          static Testing::CFakeEngine engine;
                          c.GetFields().engineControl = &engine;
                      },
                      kAlways},
        VariablesCase{"EngineWithTransport",
                      [](CGUIConnections& c)
                      {
                          static Testing::CFakeTransport transport;
                          // A separate engine from the one in the case before, so the transport
                          // set here cannot leak into that case, whatever order the tests run in.
                          static Testing::CFakeEngine engine;
                          engine.transport = &transport;
                          c.GetFields().engineControl = &engine;
                      },
                      With(kAlways, {{"PLUGIN_HAS_TRANSPORT_CONTROL", "1"}})}),
    [](const testing::TestParamInfo<VariablesCase>& info) { return info.param.label; });

// A model harness with three input parameters, a sample rate and a product connected. The lists
// and connections hold pointers to members of the same object, so a copied fixture would still
// point into the original.
struct BuildFixture : Testing::CModelHarness
{
    BuildFixture()
    {
        for (auto& param : params)
        {
            param.GetWritableInfo().SetMax(10.0);
            inputs.items.push_back(&param);
        }
        connections.GetFields().inputParams = &inputs;
        connections.GetFields().sampleRate = &sampleRate;
        connections.GetFields().productInfo = &Product();
    }
    // The model sits in the base class and so outlives the members declared here. Clearing it
    // first removes its objects while the parameters and connections they were built from still
    // exist.
    ~BuildFixture() { model.ClearAll(); }

    bool Build(const std::string& text)
    {
        const std::string path = folder.File("plugin.model");
        // The temporary stream closes at the end of this statement, so the text is fully written
        // before the build opens the file.
        std::ofstream(path) << text;
        return BuildPluginModel(path.c_str(), model, connections, &log, nullptr, nullptr, nullptr, nullptr,
                                {});
    }

    TestSupport::CTempFolder folder;
    DataModel::Objects::CCaptureParam params[3];
    Testing::TObjects<DataModel::ICaptureParam> inputs;
    Core::TValue<double, Core::CEventProvider, DataModel::Objects::ParamFloatEquals> sampleRate;
    CGUIConnections connections;
    CoreUtilities::CMemMessageLog log;
};

// The text holds a link to dsp.input0, but its root is SKIN instead of MODEL. The empty dictionary
// and the zero timer count show that the refused build left nothing behind.
TEST(PluginModelBuild, ASkinFileFailsBeforeAnyObjectIsMade)
{
    BuildFixture f;
    EXPECT_FALSE(f.Build(R"(<SKIN><PARAM_LINK from="dsp.input0" to="out"/></SKIN>)"));
    EXPECT_TRUE(f.Names().empty());
    EXPECT_EQ(0u, f.timers.TimerCount());
}

TEST(PluginModelBuild, OnlyReferencedObjectsExistAndLinksFindThem)
{
    BuildFixture f;
    ASSERT_TRUE(f.Build(R"(<MODEL>
  <PARAM id="out" max="10"/>
  <PARAM id="rate" max="1000000"/>
  <PARAM id="count_$PLUGIN_INPUT_PARAMS_COUNT$" max="1"/>
  <PARAM id="sink" max="1"/>
  <PARAM_LINK from="count_$PLUGIN_INPUT_PARAMS_COUNT$" to="sink"/>
  <PARAM_LINK from="dsp.input0" to="out"/>
  <PARAM_LINK from="dsp.sample_rate" to="rate"/>
</MODEL>)"));
    EXPECT_NE(nullptr, f.Find("dsp.input0"));
    EXPECT_NE(nullptr, f.Find("dsp.sample_rate"));
    EXPECT_EQ(nullptr, f.Find("dsp.input1"));
    EXPECT_EQ(nullptr, f.Find("dsp.input0.paused"));
    EXPECT_NE(nullptr, f.Find("count_3")) << "the PLUGIN variables are defined";

    // The value is set after the build and read after the tick, so 7 can only have come through
    // the link; it fits the maximum of 10 on both ends.
    f.params[0].SetValue(7.0);
    f.timers.Tick();
    EXPECT_EQ(7.0, f.FindAs<DataModel::IConstCaptureParam>("out")->GetValue());
}

// PARAM_LINK is never closed, so the closing MODEL tag does not match and the XML is malformed.
// The number of errors is left open; at least one must be logged.
TEST(PluginModelBuild, AFailedParseIsReported)
{
    BuildFixture f;
    EXPECT_FALSE(f.Build(R"(<MODEL><PARAM_LINK from="dsp.input0" to="out"></MODEL>)"));
    EXPECT_GT(f.log.GetCount(Core::IMessageLog::ErrorLevel), 0);
}
} // namespace
} // namespace Orvik::Audio::Plugin

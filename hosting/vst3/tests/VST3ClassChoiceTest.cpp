/*
 * Tests which audio class the VST 3 loader picks from a module. The probe's audioClasses setting,
 * made before the load, decides how many classes there are; the base fixture's Load takes the
 * answer to the choice and counts the dialogs shown.
 */
#include "hosting/tests/TPluginChoiceTest.h"
#include "hosting/vst3/CVST3PluginPropertyLoader.h"
#include "hosting/vst3/CVST3PluginPropertyValue.h"
#include "hosting/vst3/tests/CVST3Probe.h"

#include <memory>
#include <string>

using namespace Orvik;
using namespace Orvik::Audio::VST3Host;
using namespace Orvik::Audio::VST3Host::Testing;

namespace
{
class VST3ClassChoice : public Audio::PluginHost::Testing::TPluginChoiceTest<CVST3PluginPropertyLoader>
{
protected:
    void SetUp() override
    {
        TPluginChoiceTest::SetUp();
        state = &ResetProbe();
    }
    void TearDown() override
    {
        // The values the tests load are locals, already destroyed here, so a live object would be
        // a leaked reference.
        EXPECT_EQ(state->liveObjects, 0);
        TPluginChoiceTest::TearDown();
    }

    Probes::ProbeState* state = nullptr;
};
} // namespace

TEST_F(VST3ClassChoice, OneClassNeedsNoChoiceAndOfSeveralTheUserPicksOne)
{
    const struct
    {
        int classes;
        int pick;
        int dialogs;
        // Picks count from zero: of three classes, pick 2 loads ProbeClass(2). The first row's
        // pick goes unused, as no dialog appears.
        FUID loaded;
    } cases[] = {{1, 0, 0, ProbeClass(0)}, {3, 2, 1, ProbeClass(2)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.classes);
        // Reset restores the default configuration, so it has to come before audioClasses is set.
        state->Reset();
        state->config.audioClasses = c.classes;
        int dialogs = 0;
        std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> chosen =
            Load(ProbeBundle(), c.pick, dialogs);
        EXPECT_EQ(dialogs, c.dialogs);
        auto* value = dynamic_cast<CVST3PluginPropertyValue*>(chosen.get());
        ASSERT_NE(value, nullptr);
        EXPECT_NE(value->GetPlugin(), nullptr);
        EXPECT_EQ(value->GetClassID(), c.loaded);
        EXPECT_EQ(value->GetPath(), ProbeBundle());
    }
}

TEST_F(VST3ClassChoice, CancellingTheChoiceGivesNoValueAndNoMessage)
{
    state->config.audioClasses = 2;
    int dialogs = 0;
    // A pick of -1 cancels the dialog.
    EXPECT_EQ(Load(ProbeBundle(), -1, dialogs), nullptr);
    // The only dialog shown was the choice: no load failure was reported.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(CountCalls(*state, "initialize"), 0);
}

/*
 * Checks that the connections object the internals hand their GUI exposes their own MIDI
 * controller, data paths and presets manager, not copies. The use-global input flag is then driven
 * from both ends, from the internals and through the value the GUI sees. Each end must show what
 * the other set.
 */
#include "plugin/tests/CStateHarness.h"

#include "plugin/IMIDIController.h"

#include "foundation/core/ICommand.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Orvik::Audio::Plugin;

// Counts how often an event runs it, so a test can tell a repeated value from a changed one.
class CCounter : public Orvik::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// What the internals hand their GUI: their own objects, and the use-global
// flags and program change channel as values whose changes the GUI hears.
TEST(GUIConnections, CarryTheInternalsObjectsAndValues)
{
    Testing::CTestRoots roots;
    Testing::CStateHarness plugin(roots);
    CAudioPluginInternals& internals = *plugin.internals;
    const IPluginGUIConnections& connections = internals.GetGUIConnections();
    EXPECT_EQ(&internals.GetMIDIController(), connections.GetMIDIController());
    EXPECT_EQ(&roots.config.GetDataPaths(), connections.GetDataPaths());
    EXPECT_EQ(static_cast<IPresetsManager*>(&internals), connections.GetPresetsManager());
    ASSERT_NE(nullptr, connections.GetGlobalSettings());
    ASSERT_NE(nullptr, connections.GetProgramChangeChannel());
    EXPECT_EQ(internals.GetMIDIController().GetProgramChangeChannel(),
              connections.GetProgramChangeChannel()->GetValue());

    Orvik::Core::TIValue<bool>* useGlobalInput = connections.GetUseGlobalInputSettings();
    ASSERT_NE(nullptr, useGlobalInput);
    ASSERT_NE(nullptr, connections.GetUseGlobalOutputSettings());
    EXPECT_TRUE(useGlobalInput->GetValue());
    CCounter changed;
    useGlobalInput->GetValueChangedEvent().AddListener(&changed);
    internals.SetMIDIInputDefault(false);
    // The flag is already false here, so this call must add no second notification: the count
    // stays 1.
    internals.SetMIDIInputDefault(false);
    EXPECT_FALSE(useGlobalInput->GetValue());
    EXPECT_EQ(1, changed.count) << "only a change is announced";
    useGlobalInput->SetValue(true);
    EXPECT_TRUE(internals.IsMIDIInputDefault());
    // The event was given the address of a local object, so it is taken out before that object
    // goes.
    useGlobalInput->GetValueChangedEvent().RemoveAllOf(&changed);
}
} // namespace

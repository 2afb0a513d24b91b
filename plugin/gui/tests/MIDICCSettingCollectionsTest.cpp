/*
 * Checks two ways to carry MIDI CC settings between collections: copying values into the elements
 * both sides have, and assigning, which takes over the source's count as well. Each side numbers
 * its settings from a different start, so a number shows which collection it came from.
 */
#include "plugin/gui/presets/MIDICCSettingCollections.h"

#include "foundation/core/TCommand.h"

#include <gtest/gtest.h>

#include <vector>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
CMIDICCSettingCollection Settings(int count, int firstNumber)
{
    CMIDICCSettingCollection settings;
    // From here on every index below count holds a setting, which the loop dereferences without a
    // check.
    settings.GetElements().SetSize(count, true);
    for (int i = 0; i < count; ++i)
    {
        IMIDICCSetting& setting = *settings.GetAt(i);
        setting.SetNumber(firstNumber + i);
        setting.SetChannel(i % 16);
        setting.SetMIDIEnabled(true);
        setting.SetMin(0.25);
    }
    return settings;
}

struct CChangeCount
{
    void Count() { ++count; }
    int count = 0;
};

TEST(MIDICCSettingCollections, OnlyTheCommonSettingsAreCopiedAndEachFiresForWhatChanged)
{
    struct Case
    {
        int source;
        int destination;
    };
    // One case has a source element too many, the other a destination element that must stay as it
    // was.
    for (const Case test : {Case{3, 2}, Case{2, 3}})
    {
        SCOPED_TRACE(std::to_string(test.source) + " into " + std::to_string(test.destination));
        const CMIDICCSettingCollection source = Settings(test.source, 40);
        CMIDICCSettingCollection destination = Settings(test.destination, 10);
        // Sized once and never grown, because the commands keep pointers to its elements.
        std::vector<CChangeCount> counters(static_cast<std::size_t>(test.destination));
        std::vector<std::unique_ptr<Core::TCommand<CChangeCount>>> listeners;
        for (int i = 0; i < test.destination; ++i)
        {
            listeners.push_back(std::make_unique<Core::TCommand<CChangeCount>>(&counters[i], &CChangeCount::Count));
            // Connected after the settings were filled, so only events of the copy are counted.
            destination.GetAt(i)->GetChangedEvent().Connect(listeners.back().get());
        }
        CopyMIDICCSettingValues(source, destination);
        const int common = std::min(test.source, test.destination);
        for (int i = 0; i < test.destination; ++i)
        {
            // For 2 into 3 the numbers end as 40, 41 and 12: the third keeps its own 10 + 2.
            EXPECT_EQ(i < common ? 40 + i : 10 + i, destination.GetAt(i)->GetNumber()) << i;
            EXPECT_EQ(i < common ? 1 : 0, counters[i].count) << "only the number differs, at " << i;
            // The listeners are destroyed before the destination, so they are detached first.
            destination.GetAt(i)->GetChangedEvent().RemoveAllOf(listeners[i].get());
        }
    }
}

TEST(MIDICCSettingCollections, AssigningTakesTheSourcesCountAndValues)
{
    const CMIDICCSettingCollection source = Settings(3, 60);
    CMIDICCSettingCollection copy = Settings(1, 0);
    copy.Assign(source);
    ASSERT_EQ(3, copy.GetCount());
    EXPECT_EQ(62, copy.GetAt(2)->GetNumber());
    EXPECT_EQ(0.25, copy.GetAt(2)->GetMin());
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing

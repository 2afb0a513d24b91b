/*
 * Edits the MIDI routing table of the slot to connect its plug-in to MIDI ports or cut it off.
 * Each command hands an edit to ChangeMIDIRouting, which runs it on a copy of the table and writes
 * the copy back inside a capture if the edit reports a change. An input route runs from port to
 * plug-in; an output route swaps the two ends and uses channel 0.
 */
#include "hosting/actions/CLoadAudioPluginAction.h"

#include "dsp/CMIDIRoutingTable.h"

namespace Orvik::Audio::PluginHost
{
namespace
{
using MIDIRoute = MIDI::CMIDIRoutingTable::MIDIConnection;
constexpr int kMIDIPortEndpoint = 0;
constexpr int kMIDIPluginEndpoint = 1;
} // namespace

// The functor must return true when it altered the table; on false the copy is dropped and no
// capture is opened.
template <class Change> void CLoadAudioPluginAction::ChangeMIDIRouting(Change change)
{
    if (m_midiRoutingProperty == nullptr || m_pluginMappingIndex == -1)
    {
        return;
    }
    const auto* current = static_cast<const MIDI::CMIDIRoutingTable*>(
        m_midiRoutingProperty->GetValue().GetInterface(Runtime::TTypeIdentity<MIDI::CMIDIRoutingTable>::Id));
    if (current == nullptr)
    {
        return;
    }
    MIDI::CMIDIRoutingTable copy(*current);
    if (change(copy))
    {
        m_midiRoutingProperty->BeginCapture();
        m_midiRoutingProperty->SetValue(copy);
        m_midiRoutingProperty->EndCapture();
    }
}

void CLoadAudioPluginAction::ConnectMIDIInput(MIDIInSpec spec)
{
    const int ports = static_cast<int>(m_config.midiInputPorts.size());
    ChangeMIDIRouting(
        [&](MIDI::CMIDIRoutingTable& table)
        {
            bool changed = false;
            // Port -1 means each configured port: with 3 ports the loop runs 0 to 2, while port 1
            // gives just 1.
            for (int port = spec.port == -1 ? 0 : spec.port; port < (spec.port == -1 ? ports : spec.port + 1);
                 ++port)
            {
                // AddConnection stands left of the || so that it runs for each port; the other way
                // round, the first change would short-circuit the rest.
                changed = table.AddConnection(MIDIRoute(kMIDIPortEndpoint, port, kMIDIPluginEndpoint,
                                                        m_pluginMappingIndex, spec.channel)) ||
                          changed;
            }
            return changed;
        });
}

void CLoadAudioPluginAction::DisconnectMIDIInput(MIDIInSpec spec)
{
    ChangeMIDIRouting(
        [&](MIDI::CMIDIRoutingTable& table)
        {
            return table.RemoveConnections(MIDIRoute(kMIDIPortEndpoint, spec.port, kMIDIPluginEndpoint,
                                                     m_pluginMappingIndex, spec.channel));
        });
}

void CLoadAudioPluginAction::ConnectMIDIOutput(int port)
{
    const int ports = static_cast<int>(m_config.midiOutputPorts.size());
    ChangeMIDIRouting(
        [&](MIDI::CMIDIRoutingTable& table)
        {
            bool changed = false;
            for (int p = port == -1 ? 0 : port; p < (port == -1 ? ports : port + 1); ++p)
            {
                changed = table.AddConnection(MIDIRoute(kMIDIPluginEndpoint, m_pluginMappingIndex,
                                                        kMIDIPortEndpoint, p, 0)) ||
                          changed;
            }
            return changed;
        });
}

void CLoadAudioPluginAction::DisconnectMIDIOutput(int port)
{
    ChangeMIDIRouting(
        [&](MIDI::CMIDIRoutingTable& table)
        {
            // Port -1 is passed on as it is, not expanded by a loop as in ConnectMIDIOutput.
            return table.RemoveConnections(
                MIDIRoute(kMIDIPluginEndpoint, m_pluginMappingIndex, kMIDIPortEndpoint, port, 0));
        });
}
} // namespace Orvik::Audio::PluginHost

#pragma once

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/IEnable.h"

#include <memory>
#include <vector>

namespace Orvik::Audio::Plugin
{
// Keeps MIDI learning exclusive among everything of one GUI controller that
// learns: the learn menus, the setup dialogs and the settings dialog's MIDI
// pane register their learn switches here. When a registered switch turns
// on, every other registered switch is turned off, so one controller moved
// teaches one setting.
//
// Whoever registers a switch removes it before the switch goes; a window
// that closes turns its switch off before that (StopAll does it for all).
// The exclusion outlives the switches. GUI thread only.
class CMIDILearnExclusion
{
public:
    CMIDILearnExclusion();
    CMIDILearnExclusion(const CMIDILearnExclusion&) = delete;
    CMIDILearnExclusion& operator=(const CMIDILearnExclusion&) = delete;
    // Disconnects from the switches still registered.
    ~CMIDILearnExclusion();

    // Registers a switch; one that is on already turns the others off. A
    // switch registered twice stays registered once.
    void Add(Core::IEnable& learn);
    // Unregisters a switch, leaving its state; an unknown one is ignored.
    void Remove(Core::IEnable& learn);
    bool Contains(const Core::IEnable& learn) const;
    // Turns every registered switch off.
    void StopAll();

private:
    class CEntry;

    // Compares addresses only: the switch may be gone.
    bool IsRegistered(const Core::IEnable* learn) const;
    // Turns off every registered switch but the one given.
    void StopOthers(const Core::IEnable* keep);

    std::vector<std::unique_ptr<CEntry>> m_entries;
    // A switch's listeners may end the controller while it is turned off.
    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::Audio::Plugin

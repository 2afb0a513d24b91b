/*
 * Turns off the other registered learn switches when one turns on. An entry listens to its
 * switch's change event from construction to destruction, and an event that finds the switch on
 * leads to StopOthers. The switches turned off there fire the same event but are found off, so the
 * chain ends. A registered switch must outlive its entry, whose destructor still uses it.
 */
#include "plugin/gui/midi/CMIDILearnExclusion.h"

#include "foundation/core/ICommand.h"

#include <algorithm>

namespace Orvik::Audio::Plugin
{
// Hears one switch's enable changed event.
class CMIDILearnExclusion::CEntry : public Core::ICommand
{
public:
    CEntry(CMIDILearnExclusion& owner, Core::IEnable& learn) : m_owner(owner), m_learn(learn)
    {
        m_learn.GetEnableChangedEvent().AddListener(this);
    }
    CEntry(const CEntry&) = delete;
    CEntry& operator=(const CEntry&) = delete;
    ~CEntry() override { m_learn.GetEnableChangedEvent().RemoveAllOf(this); }

    void Execute() override
    {
        if (m_learn.IsEnabled())
            m_owner.StopOthers(&m_learn);
    }

    Core::IEnable& Learn() const { return m_learn; }

private:
    CMIDILearnExclusion& m_owner;
    Core::IEnable& m_learn;
};

CMIDILearnExclusion::CMIDILearnExclusion() = default;

// Defined here, where CEntry is complete, because destroying the entries needs the full type.
CMIDILearnExclusion::~CMIDILearnExclusion() = default;

void CMIDILearnExclusion::Add(Core::IEnable& learn)
{
    if (IsRegistered(&learn))
        return;
    m_entries.push_back(std::make_unique<CEntry>(*this, learn));
    // A switch that is already on fires no event here, so the others are stopped directly.
    if (learn.IsEnabled())
        StopOthers(&learn);
}

void CMIDILearnExclusion::Remove(Core::IEnable& learn)
{
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(),
                     [&learn](const std::unique_ptr<CEntry>& entry) { return &entry->Learn() == &learn; });
    if (found != m_entries.end())
        m_entries.erase(found);
}

bool CMIDILearnExclusion::Contains(const Core::IEnable& learn) const
{
    return IsRegistered(&learn);
}

bool CMIDILearnExclusion::IsRegistered(const Core::IEnable* learn) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [learn](const std::unique_ptr<CEntry>& entry) { return &entry->Learn() == learn; });
}

void CMIDILearnExclusion::StopAll()
{
    // Null matches no registered switch, so none is spared.
    StopOthers(nullptr);
}

void CMIDILearnExclusion::StopOthers(const Core::IEnable* keep)
{
    // Turning a switch off runs its listeners, which may add or remove
    // switches: walk a copy and skip what left meanwhile.
    std::vector<Core::IEnable*> switches;
    switches.reserve(m_entries.size());
    for (const std::unique_ptr<CEntry>& entry : m_entries)
        switches.push_back(&entry->Learn());
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    for (Core::IEnable* learn : switches)
    {
        // The registration check must come before IsEnabled: a switch removed by an earlier
        // listener may be deleted, and its address may then only be compared.
        if (learn == keep || !IsRegistered(learn) || !learn->IsEnabled())
            continue;
        // The listeners may destroy this exclusion too, after which m_entries must not be read
        // again.
        learn->SetEnabled(false);
        if (alive.Destroyed())
            return;
    }
}
} // namespace Orvik::Audio::Plugin

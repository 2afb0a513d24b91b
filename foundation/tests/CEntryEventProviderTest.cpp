#include "foundation/runtime/CEntryEventProvider.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Orvik::Runtime
{
namespace
{
using Entry = CEntryEventProvider::Entry;

class CEntryCommand : public CEntryEventProvider::Listener
{
public:
    explicit CEntryCommand(std::function<void(Entry&)> action) : m_action(std::move(action)) {}
    void Execute(Entry& entry) override { m_action(entry); }

private:
    std::function<void(Entry&)> m_action;
};

void Fire(CEntryEventProvider& provider, const char* name)
{
    Entry entry{name, nullptr};
    provider.Notify(entry);
}

// Prefix listeners hear only the names that start with their prefix (every
// name for an empty one), after the ordinary listeners and shorter prefixes
// first; a listener
// registered twice hears twice, and removing it forgets both.
TEST(EntryEventProvider, APrefixListenerHearsOnlyTheNamesStartingWithItsPrefix)
{
    CEntryEventProvider provider;
    std::string log;
    CEntryCommand all([&](Entry& entry) { log += std::string("*") + entry.name + " "; });
    CEntryCommand item([&](Entry& entry) { log += std::string("c1:") + entry.name + " "; });
    CEntryCommand ordinary([&](Entry& entry) { log += std::string("o:") + entry.name + " "; });
    provider.AddPrefixListener("c[1].", &item);
    provider.AddPrefixListener("", &all);
    provider.AddPrefixListener(nullptr, &all);
    provider.Connect(&ordinary);
    const struct
    {
        const char* name;
        const char* heard;
    } rows[] = {
        {"c[1].p", "o:c[1].p *c[1].p *c[1].p c1:c[1].p "},
        {"c[10].p", "o:c[10].p *c[10].p *c[10].p "},
        {"c[1].", "o:c[1]. *c[1]. *c[1]. c1:c[1]. "},
        {"c[1]", "o:c[1] *c[1] *c[1] "},
    };
    for (const auto& row : rows)
    {
        log.clear();
        Fire(provider, row.name);
        EXPECT_EQ(log, row.heard) << row.name;
    }
    provider.RemovePrefixListener(&all);
    provider.RemoveAllOf(&ordinary);
    log.clear();
    Fire(provider, "c[1].q");
    EXPECT_EQ(log, "c1:c[1].q ");
    provider.RemovePrefixListener(&item);
    provider.RemovePrefixListener(&item);
    log.clear();
    Fire(provider, "c[1].q");
    EXPECT_EQ(log, "");
}

// A prefix listener that removes itself and the next one, adds another, or
// fires the provider again while it runs: the removed one does not run, the
// added one waits for the next entry, a listener already running is not run
// again, and one that destroys the provider ends the notification.
TEST(EntryEventProvider, PrefixListenersMayChangeTheProviderWhileTheyRun)
{
    auto provider = std::make_unique<CEntryEventProvider>();
    std::string log;
    CEntryCommand later([&](Entry&) { log += "later "; });
    CEntryCommand second([&](Entry&) { log += "second "; });
    CEntryCommand added([&](Entry&) { log += "added "; });
    CEntryCommand* self = nullptr;
    CEntryCommand first(
        [&](Entry& entry)
        {
            log += "first ";
            provider->RemovePrefixListener(self);
            provider->RemovePrefixListener(&second);
            provider->AddPrefixListener("a", &added);
            Fire(*provider, entry.name);
        });
    self = &first;
    provider->AddPrefixListener("a", &first);
    provider->AddPrefixListener("a", &second);
    provider->AddPrefixListener("ab", &later);
    Fire(*provider, "abc");
    EXPECT_EQ(log, "first added later later ");

    CEntryCommand destroying(
        [&](Entry&)
        {
            log += "destroying ";
            provider.reset();
        });
    provider->RemovePrefixListener(&added);
    provider->RemovePrefixListener(&later);
    provider->AddPrefixListener("x", &destroying);
    provider->AddPrefixListener("x", &later);
    log.clear();
    Fire(*provider, "xyz");
    EXPECT_EQ(provider, nullptr);
    EXPECT_EQ(log, "destroying ");
}
} // namespace
} // namespace Orvik::Runtime

/*
 * Checks a dictionary that stores owned or borrowed objects under exact names and announces each
 * stored and removed entry. Probes write their deletion and the recorder writes both events into
 * one shared log, so comparing that log proves what happened and in which order. A test usually
 * fills the dictionary, clears the log, acts once and compares. Later tests walk the iterators,
 * push many names through growth and removal, and run hooks that watch single objects. The log has
 * to outlive the probes, hooks and recorder that write to it.
 */
#include "foundation/runtime/CDynamicObjectsDictionary.h"

#include "foundation/core/TArgCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using Orvik::Core::TArgCommand;
using Orvik::Runtime::CDynamicObjectsDictionary;
using Orvik::Runtime::IDynamicObject;
using Entry = Orvik::Runtime::IConstDynamicObjectsDictionary::Entry;
using Log = std::vector<std::string>;

// A stored object that writes its deletion into the log.
class CProbe final : public virtual IDynamicObject
{
public:
    CProbe(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
    // Deletions go to the same log as the events, so a test can tell whether an object died before
    // or after its announcement. The log must still exist when the probe goes.
    ~CProbe() override { m_log.push_back("deleted " + m_name); }
    const void* GetInterface(const char*) const override { return nullptr; }
    void* GetInterface(const char*) override { return nullptr; }

private:
    std::string m_name;
    Log& m_log;
};

// Writes both events into the log and runs an optional action on removals.
class CRecorder
{
public:
    explicit CRecorder(Log& log) : m_log(log) {}

    // The providers are given the addresses of the two member commands, so the recorder must stay
    // where it is and outlive the last event of the dictionary, including those its destructor
    // fires.
    void Connect(CDynamicObjectsDictionary& dictionary)
    {
        dictionary.GetAddedEventProvider().Connect(&m_added);
        dictionary.GetRemovedEventProvider().Connect(&m_removed);
    }

    // Empty by default. An action that captures locals of a test must not be reachable once they
    // are gone: the fixture's dictionary announces whatever it still holds after the test body has
    // ended.
    std::function<void(Entry&)> onRemoved;

private:
    void OnAdded(Entry& entry) { m_log.push_back(std::string("added ") + entry.name); }

    void OnRemoved(Entry& entry)
    {
        // The event is logged before the action runs, so events the action causes come later in
        // the log than the one that caused them.
        m_log.push_back(std::string("removed ") + entry.name);
        if (onRemoved)
        {
            onRemoved(entry);
        }
    }

    Log& m_log;
    // Both commands are bound to this object's address through the default member initializers, so
    // the recorder can be connected as soon as it is built.
    TArgCommand<CRecorder, Entry&> m_added{this, &CRecorder::OnAdded};
    TArgCommand<CRecorder, Entry&> m_removed{this, &CRecorder::OnRemoved};
};

// Log, recorder and dictionary in that order: the dictionary goes first and
// the recorder still hears it.
class DynamicObjectsDictionary : public ::testing::Test
{
protected:
    void SetUp() override { m_recorder.Connect(m_dictionary); }

    // Returns a bare pointer: adding it with true hands it to the dictionary, whether the add
    // succeeds or not. After a Take the test has to delete it.
    CProbe* Probe(const std::string& name) { return new CProbe(name, m_log); }

    Log m_log;
    CRecorder m_recorder{m_log};
    CDynamicObjectsDictionary m_dictionary;
};

// Case matters: "Gain" and "gain" are two entries with their own objects, and "GAIN" matches
// neither. A null name is a legal question with a null answer. The log holds the two additions
// only, so look-ups announce nothing.
TEST_F(DynamicObjectsDictionary, FindsEntriesByExactName)
{
    CProbe* gain = Probe("Gain");
    CProbe* lowerGain = Probe("gain");
    EXPECT_TRUE(m_dictionary.Add("Gain", gain, true));
    EXPECT_TRUE(m_dictionary.Add("gain", lowerGain, true));
    EXPECT_EQ(m_dictionary.Find("Gain"), gain);
    EXPECT_EQ(m_dictionary.Find("gain"), lowerGain);
    EXPECT_EQ(m_dictionary.Find("GAIN"), nullptr);
    EXPECT_EQ(m_dictionary.Find(nullptr), nullptr);
    EXPECT_EQ(m_log, (Log{"added Gain", "added gain"}));
}

// Look-ups by prefix give the entries under the prefix in name order, before
// and after entries come and go, also once the names are kept in order.
TEST_F(DynamicObjectsDictionary, FindsTheEntriesUnderAPrefix)
{
    // Collects the names in the order the look-up gives them, without sorting, so the comparisons
    // below check the order too. Each entry is also looked up by its full name, which ties both
    // ways of searching to the same object.
    const auto names = [this](const char* prefix)
    {
        std::vector<std::string> found;
        for (const Entry& entry : m_dictionary.FindWithPrefix(prefix))
        {
            EXPECT_EQ(m_dictionary.Find(entry.name), entry.object) << entry.name;
            found.emplace_back(entry.name);
        }
        return found;
    };
    // The names go in unsorted on purpose of the order check: "c[1].q" comes after "c[10].p" here,
    // yet must be listed right behind "c[1].p" for the prefix "c[1].".
    for (const char* name : {"c[1].p", "c[10].p", "c[1].q", "c[2].p", "d"})
    {
        m_dictionary.Add(name, Probe(name), true);
    }
    EXPECT_EQ(names("c[1]."), (std::vector<std::string>{"c[1].p", "c[1].q"}));
    // The look-up above has already run, so this name has to be placed among names that were
    // listed before: "c[1].a" sorts ahead of both "c[1].p" and "c[1].q".
    m_dictionary.Add("c[1].a", Probe("c[1].a"), true);
    m_dictionary.Remove("c[1].p");
    bool owned = false;
    // Take gives the probe up without deleting it, and it was added as owned, so the test has to
    // delete it.
    delete m_dictionary.Take("c[1].q", owned);
    // Without the closing bracket the prefix also covers "c[10].p". It comes first because the
    // character '0' sorts before ']'.
    EXPECT_EQ(names("c[1"), (std::vector<std::string>{"c[10].p", "c[1].a"}));
    // The empty prefix matches every entry: five added, one more added, one removed and one taken
    // leaves four.
    EXPECT_EQ(names("").size(), 4u);
    EXPECT_TRUE(names("e").empty());
    m_dictionary.Clear();
    EXPECT_TRUE(names("").empty());
    // Only the new name may show up after the clear; a leftover from the old order would appear
    // beside it.
    m_dictionary.Add("c[1].b", Probe("c[1].b"), true);
    EXPECT_EQ(names("c[1]."), (std::vector<std::string>{"c[1].b"}));
}

// The caller's buffer may change or go after Add. "other" is as long as "level", so the string can
// overwrite its characters in place, and a dictionary that kept only the pointer would no longer
// find "level".
TEST_F(DynamicObjectsDictionary, KeepsItsOwnCopyOfTheName)
{
    std::string name = "level";
    ASSERT_TRUE(m_dictionary.Add(name.c_str(), Probe("level"), true));
    name = "other";
    EXPECT_NE(m_dictionary.Find("level"), nullptr);
}

// Passing true gives the object away even when the add fails, for a name in use as well as for a
// null name. The caller must not use or delete it afterwards. The first entry stays, and neither
// refusal is announced as added or removed.
TEST_F(DynamicObjectsDictionary, ARefusedOwnedAddDeletesTheNewObjectSilently)
{
    CProbe* first = Probe("first");
    ASSERT_TRUE(m_dictionary.Add("a", first, true));
    EXPECT_FALSE(m_dictionary.Add("a", Probe("second"), true));
    EXPECT_FALSE(m_dictionary.Add(nullptr, Probe("unnamed"), true));
    EXPECT_EQ(m_dictionary.Find("a"), first);
    EXPECT_EQ(m_log, (Log{"added a", "deleted second", "deleted unnamed"}));
}

// With false the caller stays the owner after a refusal. The probe lives on the stack, so a delete
// by the dictionary would be an error and would also show up in the log.
TEST_F(DynamicObjectsDictionary, ARefusedBorrowedAddLeavesTheObjectAlone)
{
    ASSERT_TRUE(m_dictionary.Add("a", Probe("first"), true));
    CProbe borrowed("borrowed", m_log);
    EXPECT_FALSE(m_dictionary.Add("a", &borrowed, false));
    EXPECT_EQ(m_log, (Log{"added a"}));
}

// The owned object is still alive while its removal is announced, so listeners can use it. The
// borrowed one is announced but not deleted. A missing or null name changes nothing and logs
// nothing.
TEST_F(DynamicObjectsDictionary, RemoveAnnouncesTheEntryBeforeDeletingAnOwnedObject)
{
    ASSERT_TRUE(m_dictionary.Add("owned", Probe("owned"), true));
    CProbe borrowed("borrowed", m_log);
    ASSERT_TRUE(m_dictionary.Add("borrowed", &borrowed, false));
    m_log.clear();

    m_dictionary.Remove("owned");
    m_dictionary.Remove("borrowed");
    m_dictionary.Remove("missing");
    m_dictionary.Remove(nullptr);
    EXPECT_EQ(m_log, (Log{"removed owned", "deleted owned", "removed borrowed"}));
    EXPECT_EQ(m_dictionary.Find("owned"), nullptr);
}

// Take removes and announces like Remove but never deletes. The flag reports how the entry was
// added and so tells the caller whether the object is now theirs to delete.
TEST_F(DynamicObjectsDictionary, TakeAnnouncesTheEntryAndHandsTheObjectOver)
{
    CProbe* owned = Probe("owned");
    CProbe borrowed("borrowed", m_log);
    ASSERT_TRUE(m_dictionary.Add("owned", owned, true));
    ASSERT_TRUE(m_dictionary.Add("borrowed", &borrowed, false));
    m_log.clear();

    bool ownedFlag = false;
    EXPECT_EQ(m_dictionary.Take("owned", ownedFlag), owned);
    EXPECT_TRUE(ownedFlag);
    EXPECT_EQ(m_dictionary.Take("borrowed", ownedFlag), &borrowed);
    EXPECT_FALSE(ownedFlag);
    EXPECT_EQ(m_log, (Log{"removed owned", "removed borrowed"}));
    EXPECT_EQ(m_dictionary.Find("owned"), nullptr);

    // Set to true beforehand, so that a failed Take writing false into the flag would be noticed.
    ownedFlag = true;
    EXPECT_EQ(m_dictionary.Take("missing", ownedFlag), nullptr);
    EXPECT_EQ(m_dictionary.Take(nullptr, ownedFlag), nullptr);
    EXPECT_TRUE(ownedFlag);

    // The dictionary no longer knows this object, so this delete is the only one, and it reaches
    // the log only now.
    delete owned;
    EXPECT_EQ(m_log.back(), "deleted owned");
}

// Each removal must be followed directly by its own deletion, but the order among the entries is
// left open, which is why the names are gathered in a set.
TEST_F(DynamicObjectsDictionary, ClearAnnouncesEachEntryBeforeDeletingIt)
{
    for (const char* name : {"a", "b", "c"})
    {
        ASSERT_TRUE(m_dictionary.Add(name, Probe(name), true));
    }
    m_log.clear();

    m_dictionary.Clear();
    // Three entries with two lines each. The check is an ASSERT because the loop below reads the
    // log in pairs and needs an even count.
    ASSERT_EQ(m_log.size(), 6u);
    std::set<std::string> removed;
    for (std::size_t i = 0; i < m_log.size(); i += 2)
    {
        // Cuts off the eight characters of "removed ", so "removed b" gives "b", the name the next
        // line of the log must carry as well.
        const std::string name = m_log[i].substr(std::string("removed ").size());
        EXPECT_EQ(m_log[i], "removed " + name);
        EXPECT_EQ(m_log[i + 1], "deleted " + name);
        removed.insert(name);
    }
    EXPECT_EQ(removed, (std::set<std::string>{"a", "b", "c"}));
    EXPECT_EQ(m_dictionary.Find("a"), nullptr);
}

TEST_F(DynamicObjectsDictionary, ListenersMayChangeTheDictionaryDuringClear)
{
    for (const char* name : {"a", "b", "c"})
    {
        ASSERT_TRUE(m_dictionary.Add(name, Probe(name), true));
    }
    // At the first removal the listener removes and takes the other old
    // entries (already out of the dictionary) and adds a new one.
    bool first = true;
    // Acts on the first removal only; the later ones would otherwise repeat the changes and try to
    // add "late" again.
    m_recorder.onRemoved = [&](Entry& entry)
    {
        if (!first)
        {
            return;
        }
        first = false;
        for (const char* name : {"a", "b", "c"})
        {
            bool owned = false;
            // Clear has emptied the dictionary before it announces anything, so neither Take nor
            // Remove finds an old entry, and none can be announced or deleted twice.
            EXPECT_EQ(m_dictionary.Take(name, owned), nullptr);
            m_dictionary.Remove(name);
        }
        EXPECT_TRUE(m_dictionary.Add("late", Probe("late"), true));
        // The entry being announced cannot be found any more, though its name is still readable
        // for the listener.
        EXPECT_EQ(m_dictionary.Find(entry.name), nullptr);
    };
    m_log.clear();

    m_dictionary.Clear();
    // Three old entries, each announced and deleted once; the new one announced
    // as added only and still stored.
    EXPECT_EQ(m_log.size(), 7u);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "added late"), 1);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "removed late"), 0);
    for (const std::string name : {"a", "b", "c"})
    {
        EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "removed " + name), 1);
        EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "deleted " + name), 1);
    }
    EXPECT_NE(m_dictionary.Find("late"), nullptr);

    // The action refers to a local flag of this test, so it is taken off before the fixture's
    // dictionary can outlive that flag.
    m_recorder.onRemoved = nullptr;
    m_log.clear();
    // The entry added during the first clear is an ordinary owned one, announced and deleted by
    // the next clear.
    m_dictionary.Clear();
    EXPECT_EQ(m_log, (Log{"removed late", "deleted late"}));
}

// The dictionary sits in an inner block so that the log can be read after its destructor. The
// recorder outlives it and hears the removal, which comes before the deletion just as in Remove.
TEST(DynamicObjectsDictionaryLifetime, DestructionAnnouncesAndDeletesEveryEntry)
{
    Log log;
    CRecorder recorder(log);
    {
        CDynamicObjectsDictionary dictionary;
        recorder.Connect(dictionary);
        ASSERT_TRUE(dictionary.Add("x", new CProbe("x", log), true));
        log.clear();
    }
    EXPECT_EQ(log, (Log{"removed x", "deleted x"}));
}

// A listener can still add while the destructor runs. That entry is announced as added and its
// object is deleted, but its removal is not announced, and it goes after the object whose removal
// caused it.
TEST(DynamicObjectsDictionaryLifetime, EntriesAddedDuringDestructionAreFreed)
{
    Log log;
    CRecorder recorder(log);
    {
        CDynamicObjectsDictionary dictionary;
        recorder.Connect(dictionary);
        ASSERT_TRUE(dictionary.Add("x", new CProbe("x", log), true));
        // The action answers every removal with a new "y". Announcing the removal of that "y"
        // would call it again and add another, so the silent deletion is what lets the destructor
        // finish.
        recorder.onRemoved = [&](Entry&) { dictionary.Add("y", new CProbe("y", log), true); };
        log.clear();
    }
    EXPECT_EQ(log, (Log{"removed x", "added y", "deleted x", "deleted y"}));
}

TEST_F(DynamicObjectsDictionary, IteratorsWalkEveryEntryOnce)
{
    std::set<const IDynamicObject*> objects;
    for (const char* name : {"one", "two", "three"})
    {
        CProbe* probe = Probe(name);
        objects.insert(probe);
        ASSERT_TRUE(m_dictionary.Add(name, probe, true));
    }

    // The iterators are handed to the caller, who has to delete them; the unique_ptrs do that
    // before the fixture destroys the dictionary.
    std::unique_ptr<Orvik::Containers::IConstValueIterator<const char*>> names(m_dictionary.GetNames());
    std::unique_ptr<Orvik::Containers::IIterator<IDynamicObject>> mutableObjects(m_dictionary.GetObjects());
    std::unique_ptr<Orvik::Containers::IConstIterator<IDynamicObject>> constObjects(
        m_dictionary.GetConstObjects());
    // A new iterator stands at the end. Reset must come first, or a loop over it does nothing.
    EXPECT_TRUE(names->IsDone());
    EXPECT_TRUE(mutableObjects->IsDone());
    EXPECT_TRUE(constObjects->IsDone());

    // Names and objects come in the same order.
    std::multiset<std::string> seenNames;
    // Multisets keep duplicates, so an entry visited twice makes the comparison fail where a set
    // would hide it.
    std::multiset<const IDynamicObject*> seenObjects;
    names->Reset();
    mutableObjects->Reset();
    constObjects->Reset();
    // The three iterators move in step. Looking up the current name must give the current object,
    // which proves the shared order without fixing what that order is.
    while (!names->IsDone())
    {
        ASSERT_FALSE(mutableObjects->IsDone());
        ASSERT_FALSE(constObjects->IsDone());
        IDynamicObject* object = mutableObjects->GetValue();
        EXPECT_EQ(m_dictionary.Find(names->GetValue()), object);
        EXPECT_EQ(constObjects->GetValue(), object);
        seenNames.insert(names->GetValue());
        seenObjects.insert(object);
        names->Next();
        mutableObjects->Next();
        constObjects->Next();
    }
    EXPECT_TRUE(mutableObjects->IsDone());
    EXPECT_TRUE(constObjects->IsDone());
    EXPECT_EQ(seenNames, (std::multiset<std::string>{"one", "two", "three"}));
    EXPECT_EQ(seenObjects, (std::multiset<const IDynamicObject*>(objects.begin(), objects.end())));

    names->Reset();
    // End moves a freshly reset iterator past all three entries at once.
    names->End();
    EXPECT_TRUE(names->IsDone());
}

// Reset has no first entry to stand on here, so the iterators must report the end and not offer a
// value.
TEST(DynamicObjectsDictionaryIterators, AnEmptyDictionaryGivesDoneIterators)
{
    CDynamicObjectsDictionary dictionary;
    std::unique_ptr<Orvik::Containers::IConstValueIterator<const char*>> names(dictionary.GetNames());
    std::unique_ptr<Orvik::Containers::IIterator<IDynamicObject>> objects(dictionary.GetObjects());
    names->Reset();
    objects->Reset();
    EXPECT_TRUE(names->IsDone());
    EXPECT_TRUE(objects->IsDone());
}

// Many entries grow the table several times, and removals in the middle of
// probe runs must leave every other entry findable.
TEST(DynamicObjectsDictionaryGrowth, EntriesStayFindableThroughGrowthAndRemovals)
{
    Log log;
    CDynamicObjectsDictionary dictionary;
    // The vector owns the probes and the dictionary only borrows them, so removals by name leave
    // the objects alive for the comparisons and for adding them again.
    std::vector<std::unique_ptr<CProbe>> objects;
    const auto nameOf = [](int index) { return "fx[" + std::to_string(index) + "].gain"; };
    constexpr int kCount = 3000;
    for (int index = 0; index < kCount; ++index)
    {
        objects.push_back(std::make_unique<CProbe>(nameOf(index), log));
        ASSERT_TRUE(dictionary.Add(nameOf(index).c_str(), objects.back().get(), false));
    }
    // The indexes are split by their remainder by three, 1000 names each: remainder 0 is removed
    // here, 1 is taken below, and 2 stays throughout.
    for (int index = 0; index < kCount; index += 3)
    {
        dictionary.Remove(nameOf(index).c_str());
    }
    for (int index = 1; index < kCount; index += 3)
    {
        // Starts as true, so the check below holds only if Take really writes false for a borrowed
        // object.
        bool owned = true;
        ASSERT_EQ(dictionary.Take(nameOf(index).c_str(), owned), objects[index].get());
        EXPECT_FALSE(owned);
    }
    for (int index = 0; index < kCount; ++index)
    {
        const bool kept = index % 3 == 2;
        // Index 3 and 4 must be gone while 5 is still found, so gaps left by removed neighbours
        // must not end a search early.
        EXPECT_EQ(dictionary.Find(nameOf(index).c_str()), kept ? objects[index].get() : nullptr) << index;
    }
    for (int index = 0; index < kCount; index += 3)
    {
        // Adding succeeds only if the removal really freed the name, since a name in use is
        // refused.
        ASSERT_TRUE(dictionary.Add(nameOf(index).c_str(), objects[index].get(), false));
    }
    std::unique_ptr<Orvik::Containers::IConstValueIterator<const char*>> names(dictionary.GetNames());
    std::set<std::string> walked;
    for (names->Reset(); !names->IsDone(); names->Next())
    {
        // The insertion reports false for a name already seen, so a second visit to an entry fails
        // here.
        EXPECT_TRUE(walked.insert(names->GetValue()).second);
    }
    // 3000 names less the 1000 taken ones leaves 2000. Name 0 was added again, name 1 was taken,
    // and name 2999 has remainder 2 and never left.
    EXPECT_EQ(walked.size(), static_cast<std::size_t>(kCount - kCount / 3));
    EXPECT_EQ(walked.count(nameOf(0)), 1U);
    EXPECT_EQ(walked.count(nameOf(1)), 0U);
    EXPECT_EQ(walked.count(nameOf(kCount - 1)), 1U);
}
// Names are kept packed in blocks: names of every length, a name longer than
// a block among them, stay intact while others around them come and go.
TEST(DynamicObjectsDictionaryGrowth, NamesStayIntactWhileOthersComeAndGo)
{
    Log log;
    CDynamicObjectsDictionary dictionary;
    std::vector<std::unique_ptr<CProbe>> objects;
    std::vector<std::string> names;
    for (int index = 0; index < 600; ++index)
    {
        // Gives 1 to 90 letters, and 10000 for index 300. Index 13 gives 1 + 91 % 90 = 2 letters,
        // so its name is "nn13". The index at the end keeps the names distinct.
        const std::size_t length = index == 300 ? 10000 : static_cast<std::size_t>(1 + index * 7 % 90);
        names.push_back(std::string(length, static_cast<char>('a' + index % 26)) + std::to_string(index));
        objects.push_back(std::make_unique<CProbe>(names.back(), log));
        ASSERT_TRUE(dictionary.Add(names.back().c_str(), objects.back().get(), false));
    }
    for (int round = 0; round < 3; ++round)
    {
        // Round 0 takes out the even indexes, round 1 the odd ones, and round 2 the even ones from
        // 2 on. The very long name at 300 therefore leaves and returns twice.
        for (std::size_t index = round; index < names.size(); index += 2)
        {
            dictionary.Remove(names[index].c_str());
        }
        for (std::size_t index = round; index < names.size(); index += 2)
        {
            // The names return only after the whole half has gone, so they go into space left by
            // names of other lengths while the other half stays stored.
            ASSERT_TRUE(dictionary.Add(names[index].c_str(), objects[index].get(), false));
        }
    }
    std::unique_ptr<Orvik::Containers::IConstValueIterator<const char*>> walked(dictionary.GetNames());
    std::set<std::string> seen;
    for (walked->Reset(); !walked->IsDone(); walked->Next())
    {
        seen.insert(walked->GetValue());
    }
    // Compares the stored texts themselves, so a name that was overwritten or cut short is noticed
    // even if its object were still found.
    EXPECT_EQ(seen, std::set<std::string>(names.begin(), names.end()));
    for (std::size_t index = 0; index < names.size(); ++index)
    {
        EXPECT_EQ(dictionary.Find(names[index].c_str()), objects[index].get()) << index;
    }
}
} // namespace

namespace
{
using Orvik::Runtime::CRemovalHook;

// A removal hook that writes its run into the log and runs an optional
// action then.
class CLoggingHook final : public CRemovalHook
{
public:
    CLoggingHook(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
    std::function<void()> onRemoved;

private:
    // The run is logged before the action, because the action may destroy this hook.
    void OnRemoved() override
    {
        m_log.push_back("hook " + m_name);
        if (onRemoved)
        {
            // Must stay the last step: after an action that destroyed the hook, its members no
            // longer exist.
            onRemoved();
        }
    }

    std::string m_name;
    Log& m_log;
};
} // namespace

// Hooks run in the order they were set, between the announcement and the deletion, and only for
// the entry they watch. A hook is off once it has run, and watching a missing name fails and
// leaves the hook off.
TEST_F(DynamicObjectsDictionary, RemovalHooksRunOnceForTheirObjectAfterTheAnnouncement)
{
    m_dictionary.Add("a", Probe("a"), true);
    m_dictionary.Add("b", Probe("b"), true);
    CLoggingHook first("a1", m_log);
    CLoggingHook second("a2", m_log);
    CLoggingHook other("b", m_log);
    CLoggingHook none("none", m_log);
    ASSERT_TRUE(m_dictionary.WatchRemoval("a", first));
    ASSERT_TRUE(m_dictionary.WatchRemoval("a", second));
    ASSERT_TRUE(m_dictionary.WatchRemoval("b", other));
    EXPECT_FALSE(m_dictionary.WatchRemoval("missing", none));
    EXPECT_FALSE(none.IsHooked());
    m_log.clear();

    m_dictionary.Remove("a");
    EXPECT_EQ(m_log, (Log{"removed a", "hook a1", "hook a2", "deleted a"}));
    EXPECT_FALSE(first.IsHooked());
    EXPECT_TRUE(other.IsHooked());
    // A hook taken off by hand does not run, so the log for "b" shows no line between removal and
    // deletion.
    other.Unhook();
    m_log.clear();
    m_dictionary.Remove("b");
    EXPECT_EQ(m_log, (Log{"removed b", "deleted b"}));
    // Counts the hooks that ran, which are a1 and a2. The one taken off and the one never set add
    // nothing.
    EXPECT_EQ(m_dictionary.GetHooksRun(), 2u);
}

// A hook that unhooks or destroys the next one of its object, or watches
// anew; hooks destroyed before the removal; hooks still on when the
// dictionary goes (ASan sees every ring the hooks leave).
TEST(DynamicObjectsDictionaryHooks, HooksMayChangeTheRingsWhileTheyRun)
{
    Log log;
    // On the heap so that the hook can be destroyed from within its own action.
    auto third = std::make_unique<CLoggingHook>("3", log);
    // These two outlive the dictionary, so their state can be checked after its destructor has run
    // them.
    CLoggingHook late("late", log);
    CLoggingHook kept("kept", log);
    {
        CDynamicObjectsDictionary dictionary;
        dictionary.Add("x", new CProbe("x", log), true);
        dictionary.Add("y", new CProbe("y", log), true);
        CLoggingHook first("1", log);
        CLoggingHook second("2", log);
        auto gone = std::make_unique<CLoggingHook>("gone", log);
        dictionary.WatchRemoval("x", first);
        dictionary.WatchRemoval("x", *gone);
        dictionary.WatchRemoval("x", second);
        dictionary.WatchRemoval("x", *third);
        dictionary.WatchRemoval("y", kept);
        // Destroying a hook takes it off. It stood between the first and the second, which must
        // stay linked to each other.
        gone.reset();
        // The first hook takes off the one that would run next, so the walk may not rely on a
        // successor it noted earlier and must go on with the third.
        first.onRemoved = [&] { second.Unhook(); };
        // The running hook destroys itself last.
        third->onRemoved = [&]
        {
            // The entry is already out of the dictionary when its hooks run, so "x" cannot be
            // watched any more, while "y" still can.
            EXPECT_FALSE(dictionary.WatchRemoval("x", late));
            EXPECT_TRUE(dictionary.WatchRemoval("y", late));
            third.reset();
        };
        dictionary.Remove("x");
        // No "hook 2" and no "hook gone". No recorder is connected here, so the announcement
        // leaves no line either.
        EXPECT_EQ(log, (Log{"hook 1", "hook 3", "deleted x"}));
        EXPECT_TRUE(late.IsHooked());
    }
    // The dictionary's end removes y: its hooks run.
    EXPECT_FALSE(late.IsHooked());
    EXPECT_FALSE(kept.IsHooked());
    EXPECT_EQ(log.back(), "deleted y");
}

// Many objects, each watched by several hooks: every removal runs only the
// hooks of its object, so all removals together run each hook once.
TEST(DynamicObjectsDictionaryHooks, RemovalsRunEachHookOnce)
{
    constexpr int kObjects = 20000;
    constexpr int kHooksEach = 4;
    Log log;
    // Each hook is a separate heap object, so its address stays the same when the vector grows
    // while the dictionary still refers to it.
    std::vector<std::unique_ptr<CLoggingHook>> hooks;
    CDynamicObjectsDictionary dictionary;
    for (int i = 0; i < kObjects; ++i)
    {
        const std::string name = "o" + std::to_string(i);
        dictionary.Add(name.c_str(), new CProbe(name, log), true);
        for (int k = 0; k < kHooksEach; ++k)
        {
            hooks.push_back(std::make_unique<CLoggingHook>(name, log));
            dictionary.WatchRemoval(name.c_str(), *hooks.back());
        }
    }
    // Half the hooks go before their object.
    for (std::size_t i = 0; i < hooks.size(); i += 2)
    {
        hooks[i].reset();
    }
    for (int i = 0; i < kObjects; ++i)
    {
        dictionary.Remove(("o" + std::to_string(i)).c_str());
    }
    // 20000 objects with 4 hooks make 80000, and half of them are gone, so 40000 runs are
    // expected. A hook run twice or for a foreign object would change the total.
    EXPECT_EQ(dictionary.GetHooksRun(), static_cast<std::size_t>(kObjects * kHooksEach / 2));
}

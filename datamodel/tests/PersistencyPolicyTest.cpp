/*
 * Checks the rules that decide whether an object or one metadata item may be saved or restored in
 * a named context such as Preset or Undo. Each case builds fake metadata, wraps it in an object
 * info and puts the context name into an attribute set, then asks the shared policy instance.
 * Saving depends on the persistence settings, while restoring an object depends on its lock as
 * well.
 */
#include "datamodel/CDataModelPersistencyPolicy.h"
#include "datamodel/CObjectInfo.h"
#include "datamodel/tests/CFakeMetadata.h"

#include "foundation/containers/CNamedAttributes.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace
{
using Orvik::Containers::CNamedAttributes;
using Orvik::DataModel::CDataModelPersistencyPolicy;
using Orvik::DataModel::CObjectInfo;
using Orvik::DataModel::Testing::CFakeMetadata;

// An empty optional or a null pointer means that the attribute is not set at all, which differs
// from a set 0 or an empty string.
struct Item
{
    std::optional<double> persistent;
    const char* persistenceContext;
    std::optional<double> locked;
    const char* lockContext;
};

struct PolicyCase
{
    Item item;
    const char* context;
    bool save;
    bool restore;
};

CFakeMetadata MakeMetadata(const Item& item)
{
    CFakeMetadata metadata;
    if (item.persistent)
    {
        metadata.SetParam("persistent", *item.persistent);
    }
    if (item.locked)
    {
        metadata.SetParam("locked", *item.locked);
    }
    if (item.persistenceContext != nullptr)
    {
        metadata.SetString("persistence_context", item.persistenceContext);
    }
    if (item.lockContext != nullptr)
    {
        metadata.SetString("lock_context", item.lockContext);
    }
    return metadata;
}

TEST(PersistencyPolicy, DecidesBySavedAndLockedContexts)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // An empty persistence list matches no context, while a lone "-" excludes nothing and so
    // allows all. A lock blocks restoring but not saving; without a lock list it holds in Preset
    // and not in Undo. NaN falls on the refusing side both times: it counts as locked, but not as
    // persistent. Without a context name neither list nor lock applies, yet persistent 0 still
    // refuses.
    const PolicyCase cases[] = {
        {{{}, "Undo;Init", {}, nullptr}, "Preset", false, false},
        {{{}, "Undo;Init", {}, nullptr}, "Undo", true, true},
        {{{}, "-Preset", {}, nullptr}, "Preset", false, false},
        {{{}, "-Preset", {}, nullptr}, "Init", true, true},
        {{{}, "+Preset", {}, nullptr}, "Preset", true, true},
        {{{}, "+Preset", {}, nullptr}, "Undo", false, false},
        {{{}, "PresetX", {}, nullptr}, "Preset", false, false},
        {{{}, "-", {}, nullptr}, "Preset", true, true},
        {{{}, "", {}, nullptr}, "Preset", false, false},
        {{{}, nullptr, 1, nullptr}, "Preset", true, false},
        {{{}, nullptr, 1, nullptr}, "Undo", true, true},
        {{{}, nullptr, kNaN, nullptr}, "Preset", true, false},
        {{{}, nullptr, 0, nullptr}, "Preset", true, true},
        {{{}, nullptr, 1, "Preset;Undo"}, "Preset", true, false},
        {{{}, nullptr, 1, "Preset;Undo"}, "Undo", true, false},
        {{{}, nullptr, 1, "Preset;Undo"}, "Init", true, true},
        {{{}, nullptr, 1, nullptr}, nullptr, true, true},
        {{0, nullptr, {}, nullptr}, "Undo", false, false},
        {{kNaN, nullptr, {}, nullptr}, nullptr, false, false},
        {{1, "Undo", {}, nullptr}, "Undo", true, true},
        {{{}, "Undo", 1, nullptr}, nullptr, true, true},
    };
    const CDataModelPersistencyPolicy& policy = CDataModelPersistencyPolicy::GetInstance();
    for (const auto& c : cases)
    {
        const CFakeMetadata metadata = MakeMetadata(c.item);
        // The info is given the metadata by address, so the metadata is a named local that
        // outlives it.
        const CObjectInfo info("object", nullptr, &metadata);
        CNamedAttributes context;
        // Without a name the attribute stays absent instead of becoming an empty string.
        if (c.context != nullptr)
        {
            context.SetAttribute("ApplicativeContext", c.context);
        }
        // This text only labels failures and is not passed to the policy.
        const char* list = c.item.persistenceContext != nullptr ? c.item.persistenceContext : "-";
        EXPECT_EQ(policy.CanSaveObject(&context, &info), c.save)
            << list << " in " << (c.context ? c.context : "-");
        EXPECT_EQ(policy.CanRestoreObject(&context, &info), c.restore)
            << list << " in " << (c.context ? c.context : "-");
    }
}

TEST(PersistencyPolicy, MissingPiecesAllowEverything)
{
    const CDataModelPersistencyPolicy& policy = CDataModelPersistencyPolicy::GetInstance();
    CNamedAttributes preset;
    preset.SetAttribute("ApplicativeContext", "Preset");
    // This object has no metadata, so there is nothing that could refuse it.
    const CObjectInfo plain("plain");
    EXPECT_TRUE(policy.CanSaveObject(&preset, nullptr));
    EXPECT_TRUE(policy.CanRestoreObject(&preset, nullptr));
    EXPECT_TRUE(policy.CanRestoreObject(&preset, &plain));
    EXPECT_TRUE(policy.CanRestoreObject(nullptr, &plain));
    EXPECT_TRUE(policy.CanSaveMetaDataItem(nullptr, nullptr, "locked"));
}

TEST(PersistencyPolicy, LockedItemIsNeverCarriedInALockContext)
{
    const CDataModelPersistencyPolicy& policy = CDataModelPersistencyPolicy::GetInstance();
    CFakeMetadata unlocked;
    // The value 0 is deliberate: whether "locked" is carried depends on the context, not on the
    // object being locked now.
    unlocked.SetParam("locked", 0);
    CNamedAttributes preset;
    preset.SetAttribute("ApplicativeContext", "Preset");
    CNamedAttributes undo;
    undo.SetAttribute("ApplicativeContext", "Undo");
    EXPECT_FALSE(policy.CanSaveMetaDataItem(&preset, &unlocked, "locked"));
    EXPECT_FALSE(policy.CanRestoreMetaDataItem(&preset, &unlocked, "locked"));
    EXPECT_TRUE(policy.CanSaveMetaDataItem(&undo, &unlocked, "locked"));
    // Other items are not held back by the lock context.
    EXPECT_TRUE(policy.CanSaveMetaDataItem(&preset, &unlocked, "max_slope"));
    CFakeMetadata undoLock;
    // An explicit list replaces the default one, so the answers for Preset and Undo swap.
    undoLock.SetString("lock_context", "Undo");
    EXPECT_TRUE(policy.CanSaveMetaDataItem(&preset, &undoLock, "locked"));
    EXPECT_FALSE(policy.CanSaveMetaDataItem(&undo, &undoLock, "locked"));
}

TEST(PersistencyPolicy, ContextListsMatchWholeItems)
{
    // A leading '-' turns the whole list into exclusions, so "-Undo;Preset" excludes Preset too; a
    // leading '+' keeps it a list of inclusions. Names must match a whole item, including case. A
    // missing or empty name is on no list, which an excluding list counts as a match.
    const struct
    {
        const char* name;
        const char* list;
        bool match;
    } cases[] = {
        {"Preset", "Preset", true},       {"Preset", "Undo;Preset", true}, {"Preset", "PresetX", false},
        {"Pre", "Preset", false},         {"Preset", "-Undo", true},       {"Preset", "-Undo;Preset", false},
        {"Preset", "+Undo;Preset", true}, {"", "Preset", false},           {"", "-", true},
        {"preset", "Preset", false},      {"Preset", "", false},           {nullptr, "-x", true}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(CDataModelPersistencyPolicy::MatchContextList(c.name, c.list), c.match)
            << (c.name ? c.name : "null") << " in " << c.list;
    }
}
} // namespace

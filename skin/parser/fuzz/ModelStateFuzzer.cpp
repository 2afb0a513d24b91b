// Reads arbitrary XML text as a data object into a model state that already
// holds values, then restores the state into a few live objects (a
// parameter, a string, a clamping collection and a group that holds itself).
// A failed read must leave the state as it was; every read and restore must
// end within its bounds.
#include "datamodel/CDynamicObjectBuilder.h"
#include "datamodel/CObjectsGroup.h"
#include "datamodel/DataModelRegistration.h"
#include "datamodel/ICollection.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TArgEventProvider.h"
#include "foundation/core/TOwnership.h"
#include "foundation/runtime/CDynamicObject.h"
#include "foundation/runtime/CDynamicObjectsDictionary.h"
#include "foundation/runtime/FoundationRegistration.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "math/MathRegistration.h"
#include "skin/parser/skinmodel/CModelState.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik;

// A collection of at most eight items that only keeps its count.
class CSmallCollection : public virtual DataModel::ICollection
{
public:
    // Gives the count after clamping, so a reader sees at most 8 whatever was set.
    int GetCount() const override { return m_count; }
    // Keeps the count within 0 to 8: a restored count of -3 becomes 0 and one of 1000 becomes 8,
    // so a count taken from the input cannot grow without limit. Neither event is fired on a
    // change.
    void SetCount(int count) override { m_count = count < 0 ? 0 : (count > 8 ? 8 : count); }
    void Disconnect() override {}
    Core::TIArgEventProvider<int>& GetCountChangedEvent() override { return m_countChanged; }
    Core::IEventProvider& GetItemsChangedEvent() override { return m_itemsChanged; }
    // Null for every index, even one below the count, as no items are kept.
    DataModel::ICollectionItem* GetItem(int) override { return nullptr; }
    bool Precompile() override { return true; }
    Runtime::IDynamicObject* GetCountParam() override { return nullptr; }

private:
    int m_count = 0;
    Core::TArgEventProvider<int> m_countChanged;
    Core::CEventProvider m_itemsChanged;
};

// Writes the state out as XML text, so that two moments of a state can be compared as plain
// strings.
std::string Printed(const AppEngine::CModelState& state)
{
    Serialization::CXmlDataObject data("state", Serialization::kXmlAttributes);
    state.Serialize(data);
    std::vector<char> text;
    data.ToText(text);
    // Reads up to the first zero character, which ToText must therefore leave in the vector.
    return std::string(text.data());
}

// Runs a state against live objects named as the seeded entries are. The objects are declared
// before the dictionary, so the dictionary and the dynamic objects it owns go first, while what
// they borrow still exists.
void Restore(AppEngine::CModelState& state)
{
    const DataModel::CDynamicObjectBuilder builder;
    DataModel::Objects::CCaptureParam gain;
    gain.GetWritableInfo().SetMax(1.0);
    DataModel::Objects::CCaptureString label;
    CSmallCollection list;
    DataModel::CObjectsGroup group;
    Runtime::CDynamicObjectsDictionary objects;
    // The two flags differ: false leaves the parameter to the stack, true gives the dynamic object
    // made over it to the dictionary.
    objects.Add("gain", builder.CreateDynamicObject(static_cast<DataModel::ICaptureParam*>(&gain), false),
                true);
    objects.Add("label", builder.CreateDynamicObject(static_cast<DataModel::ICaptureString*>(&label), false),
                true);
    // Assembled by hand with the ICollection interface alone; the ownership wrapper is told false,
    // as the list is a local that must not be deleted.
    auto* listObject = new Runtime::CDynamicObject();
    listObject->AddInterface(new Core::TOwnership<DataModel::ICollection>(&list, false),
                             Runtime::TTypeIdentity<DataModel::ICollection>::Id);
    objects.Add("list", listObject, true);
    objects.Add("group", builder.CreateDynamicObject(static_cast<DataModel::IObjectsGroup*>(&group), false),
                true);
    group.AddObject("gain", objects.Find("gain"));
    // Makes the group its own member, so a walk through nested groups ends only if the state
    // limits it.
    group.AddObject("group", objects.Find("group"));
    state.RestoreObjects(objects);
    // Stores back from the same objects while the cycle is still in place. The result is dropped:
    // what counts is that the call ends.
    AppEngine::CModelState stored;
    stored.StoreObjects(objects, nullptr, false);
    // Must come while the dictionary still holds its entries, since the group was given pointers
    // to them and outlives the dictionary.
    group.Disconnect();
}
} // namespace

// libFuzzer calls this once, before the first input, so the classes are registered a single time
// for the whole run.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Runtime::RegisterFoundationClasses();
    Math::RegisterMathClasses();
    DataModel::RegisterDataModelClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Serialization::CXmlDataObject stream("state", Serialization::kXmlAttributes);
    // Text that is not XML ends the run without counting as a failure.
    if (!stream.Parse(reinterpret_cast<const char*>(data), size))
    {
        return 0;
    }
    AppEngine::CModelState state;
    // Seeded under names that Restore also uses, so values that survive the read reach live
    // objects.
    state.GetParams().emplace_back("gain", 0.25);
    state.GetStrings().emplace_back("label", "before");
    const std::string before = Printed(state);
    // The order matters: the read runs first, and the state is printed again only if it failed. A
    // successful read may change anything.
    if (!state.DeSerialize(stream) && Printed(state) != before)
    {
        std::abort();
    }
    // Also reached after a failed read, and then restores the seeded 0.25 and "before".
    Restore(state);
    return 0;
}

#include "datamodel/objects/MetaDataItemViews.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/IConstObjectInfo.h"
#include "datamodel/serialization/IValueSerializable.h"

#include "foundation/runtime/IConstDynamicObjectsDictionary.h"
#include "foundation/runtime/INamedObjectsFactory.h"

#include <array>
#include <cstring>

namespace Orvik::DataModel::Objects
{
namespace
{
// The interfaces under which items are handed out.
const std::array<const char*, 13> kItemInterfaces = {
    Runtime::TTypeIdentity<ICaptureParam>::Id,
    Runtime::TTypeIdentity<IConstCaptureParam>::Id,
    Runtime::TTypeIdentity<ICaptureString>::Id,
    Runtime::TTypeIdentity<IConstCaptureString>::Id,
    Runtime::TTypeIdentity<ICaptureCurve>::Id,
    Runtime::TTypeIdentity<IConstCaptureCurve>::Id,
    Runtime::TTypeIdentity<ICaptureSurface>::Id,
    Runtime::TTypeIdentity<IConstCaptureSurface>::Id,
    Runtime::TTypeIdentity<ICaptureCustomProperty>::Id,
    Runtime::TTypeIdentity<IConstCaptureCustomProperty>::Id,
    Runtime::TTypeIdentity<IConstObjectInfo>::Id,
    Runtime::TTypeIdentity<Serialization::IValueSerialize>::Id,
    Runtime::TTypeIdentity<Serialization::IValueSerializable>::Id,
};

bool IsItemInterface(const char* interfaceId)
{
    if (interfaceId == nullptr)
    {
        return false;
    }
    for (const char* id : kItemInterfaces)
    {
        if (std::strcmp(id, interfaceId) == 0)
        {
            return true;
        }
    }
    return std::strcmp(interfaceId, Runtime::TTypeIdentity<Serialization::IValueDeSerialize>::Id) == 0;
}

// Hands out the items' own interfaces; taking a view back leaves the item
// alone. Writes run under the metadata's lock, which the items' captures
// share, and a parameter read is one atomic load; a string item's text read
// on one thread while another thread writes it is not guarded here.
class CMetaDataItemViews : public virtual Runtime::INamedObjectsFactory
{
public:
    explicit CMetaDataItemViews(const Runtime::IConstDynamicObjectsDictionary& items) : m_items(items) {}

    void* Create(const char* name, const char* interfaceId, void*) const override
    {
        Runtime::IDynamicObject* item = m_items.Find(name);
        if (item == nullptr || !IsItemInterface(interfaceId))
        {
            return nullptr;
        }
        return item->GetInterface(interfaceId);
    }

    bool CanCreate(const char*, const char* interfaceId) const override
    {
        return IsItemInterface(interfaceId);
    }

    bool DestroyObject(void*, const char* interfaceId) const override { return IsItemInterface(interfaceId); }

    Containers::IConstValueIterator<const char*>* GetNames() const override { return m_items.GetNames(); }

private:
    const Runtime::IConstDynamicObjectsDictionary& m_items;
};
} // namespace

Runtime::INamedObjectsFactory* CreateMetaDataItemFactory(const Runtime::IConstDynamicObjectsDictionary& items,
                                                         System::IThreadInvoker&)
{
    return new CMetaDataItemViews(items);
}
} // namespace Orvik::DataModel::Objects

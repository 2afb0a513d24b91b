#pragma once

#include "foundation/core/IDestroy.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "foundation/runtime/TTypeIdentity.h"

#include <memory>

namespace Orvik::AppEngine
{
// Gives an object that metadata made under the interface I back to metadata
// of the same kind (its proxies are released only that way); deletes it when
// that metadata does not take it.
template <class I> void ReleaseMetadataObject(const Runtime::INamedObjectsFactory* maker, I* object)
{
    if (object != nullptr &&
        (maker == nullptr || !maker->DestroyObject(object, Runtime::TTypeIdentity<I>::Id)))
    {
        delete object;
    }
}

// Owns an object that metadata made, with a copy of that metadata to give it
// back to.
template <class I> class TMetadataObjectOwner : public Core::IDestroy
{
public:
    TMetadataObjectOwner(I* object, std::shared_ptr<const Runtime::IClonableNamedObjectsFactory> maker)
        : m_object(object), m_maker(std::move(maker))
    {
    }
    TMetadataObjectOwner(const TMetadataObjectOwner&) = delete;
    TMetadataObjectOwner& operator=(const TMetadataObjectOwner&) = delete;
    ~TMetadataObjectOwner() override { ReleaseMetadataObject(m_maker.get(), m_object); }

private:
    I* m_object;
    std::shared_ptr<const Runtime::IClonableNamedObjectsFactory> m_maker;
};
} // namespace Orvik::AppEngine

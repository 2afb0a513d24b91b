#pragma once

#include "datamodel/CDynamicObjectBuilder.h"
#include "foundation/runtime/CDynamicObject.h"
#include "foundation/runtime/IDynamicObject.h"

#include <memory>

namespace Orvik::AppEngine
{
// A dictionary entry answering as the dynamic object the builder makes for
// the object, made when the entry is first asked for: most companions of a
// skin model are never looked up, and the views depend on nothing but the
// object. The object and the builder are borrowed; the dynamic object is the
// entry's own and goes with it. Used by one thread at a time, as the model is.
template <class W> class TLazyDynamicObject final : public Runtime::IDynamicObject
{
public:
    TLazyDynamicObject(W* object, const DataModel::CDynamicObjectBuilder* builder)
        : m_object(object), m_builder(builder)
    {
    }
    TLazyDynamicObject(const TLazyDynamicObject&) = delete;
    TLazyDynamicObject& operator=(const TLazyDynamicObject&) = delete;

    const void* GetInterface(const char* typeId) const override
    {
        return static_cast<const Runtime::CDynamicObject&>(Built()).GetInterface(typeId);
    }
    void* GetInterface(const char* typeId) override { return Built().GetInterface(typeId); }

private:
    Runtime::CDynamicObject& Built() const
    {
        if (m_built == nullptr)
        {
            m_built.reset(m_builder->CreateDynamicObject(m_object, false));
        }
        return *m_built;
    }

    W* m_object;
    const DataModel::CDynamicObjectBuilder* m_builder;
    mutable std::unique_ptr<Runtime::CDynamicObject> m_built;
};
} // namespace Orvik::AppEngine

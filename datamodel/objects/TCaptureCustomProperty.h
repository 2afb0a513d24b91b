#pragma once

#include "datamodel/TCaptureObject.h"
#include "datamodel/objects/CCustomPropertyInfo.h"
#include "datamodel/objects/ICustomPropertyCallbackFactory.h"

#include <memory>

namespace Orvik::DataModel::Objects
{
// The capture of a custom property. With a callback factory, the first set
// asks it for a callback (again at each set until it gives one); from then
// on the callback receives an owned clone of every value set, which the
// capture then holds. Without a callback a set stores a clone.
template <class EventProvider>
class TCaptureCustomProperty
    : public TCaptureObject<IConstCustomPropertyInfo, CCustomPropertyInfo, EventProvider>
{
public:
    explicit TCaptureCustomProperty(Core::ILock* lock = nullptr,
                                    ICustomPropertyCallbackFactory* factory = nullptr)
        : TCaptureObject<IConstCustomPropertyInfo, CCustomPropertyInfo, EventProvider>(lock),
          m_factory(factory)
    {
    }

    // The factory is borrowed.
    void SetCallbackFactory(ICustomPropertyCallbackFactory* factory) { m_factory = factory; }

protected:
    void ApplyValue(const IDynamicPropertyValue& value) override
    {
        if (m_factory != nullptr && m_callback == nullptr)
        {
            m_callback.reset(m_factory->CreateSetHandler(value));
            if (m_callback != nullptr)
            {
                m_callback->Connect(&this->GetInfo());
            }
        }
        if (m_callback == nullptr)
        {
            this->GetHolder().SetValue(value);
            return;
        }
        IDynamicPropertyValue* clone = value.Clone();
        m_callback->Execute(clone);
        this->GetHolder().Adopt(clone, true);
    }

private:
    ICustomPropertyCallbackFactory* m_factory;
    std::unique_ptr<ICustomPropertyCallback> m_callback;
};
} // namespace Orvik::DataModel::Objects

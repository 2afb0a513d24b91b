#pragma once

#include "datamodel/objects/CCustomPropertyDelayLoadHandler.h"
#include "datamodel/objects/IConstCustomPropertyInfo.h"
#include "datamodel/objects/IDynamicPropertyValue.h"
#include "datamodel/serialization/ModelTypedValueSerializer.h"

namespace Orvik::DataModel
{
// Writes and reads a custom property's value; a value read that finishes
// loading later reaches the capture when it is done, on the invoker's thread
// (borrowed, may be null).
class CCustomPropertyDeSerializer
    : public ModelTypedValueDeSerializer<Objects::IDynamicPropertyValue, Objects::IConstCustomPropertyInfo>
{
public:
    CCustomPropertyDeSerializer(ICaptureCustomProperty* capture, System::IThreadInvoker* invoker);

    Objects::CCustomPropertyDelayLoadHandler& GetDelayLoadHandler() { return m_handler; }

protected:
    void OnValueRead(Objects::IDynamicPropertyValue& value) override;

private:
    Objects::CCustomPropertyDelayLoadHandler m_handler;
};
} // namespace Orvik::DataModel

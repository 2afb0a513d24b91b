/*
 * Ties the base's reading of a value to a delay-load handler built on the same capture and
 * invoker.
 */
#include "datamodel/serialization/CCustomPropertyDeSerializer.h"

namespace Orvik::DataModel
{
CCustomPropertyDeSerializer::CCustomPropertyDeSerializer(ICaptureCustomProperty* capture,
                                                         System::IThreadInvoker* invoker)
    : ModelTypedValueDeSerializer(capture), m_handler(capture, invoker)
{
}

void CCustomPropertyDeSerializer::OnValueRead(Objects::IDynamicPropertyValue& value)
{
    // The address comes from a reference, so this path never attaches null.
    m_handler.Attach(&value);
}
} // namespace Orvik::DataModel

#pragma once

#include "datamodel/proxies/CValueDeSerializeProxy.h"
#include "datamodel/proxies/CValueSerializeProxy.h"
#include "datamodel/serialization/IValueSerializable.h"

namespace Orvik::DataModel::Objects
{
// Runs both the writer and the reader of a source on the source thread.
class CValueSerializableProxy : public CValueDeSerializeProxy,
                                public CValueSerializeProxy,
                                public virtual Serialization::IValueSerializable
{
public:
    CValueSerializableProxy(Serialization::IValueSerializable* source, System::IThreadInvoker* sourceInvoker)
        : CValueDeSerializeProxy(source, sourceInvoker), CValueSerializeProxy(source, sourceInvoker)
    {
    }
};
} // namespace Orvik::DataModel::Objects

#pragma once

#include "datamodel/serialization/IValueDeSerialize.h"

#include "system/IThreadInvoker.h"

namespace Orvik::DataModel::Objects
{
// Runs a value reader of the source thread synchronously there. One call at
// a time per proxy; the source and the invoker outlive the proxy.
class CValueDeSerializeProxy : public virtual Serialization::IValueDeSerialize
{
public:
    CValueDeSerializeProxy(Serialization::IValueDeSerialize* source, System::IThreadInvoker* sourceInvoker)
        : m_source(source), m_sourceInvoker(sourceInvoker)
    {
    }
    CValueDeSerializeProxy(const CValueDeSerializeProxy&) = delete;
    CValueDeSerializeProxy& operator=(const CValueDeSerializeProxy&) = delete;

    // The source's answer.
    bool DeSerialize(const Serialization::IReadDataHolder& holder) override;

private:
    void DeSerializeSource();

    Serialization::IValueDeSerialize* const m_source;
    System::IThreadInvoker* const m_sourceInvoker;
    const Serialization::IReadDataHolder* m_pending = nullptr;
    bool m_result = false;
};
} // namespace Orvik::DataModel::Objects

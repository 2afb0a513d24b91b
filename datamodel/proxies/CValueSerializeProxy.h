#pragma once

#include "datamodel/serialization/IValueSerialize.h"

#include "system/IThreadInvoker.h"

namespace Orvik::DataModel::Objects
{
// Runs a value writer of the source thread synchronously there. One call at
// a time per proxy; the source and the invoker outlive the proxy.
class CValueSerializeProxy : public virtual Serialization::IValueSerialize
{
public:
    CValueSerializeProxy(const Serialization::IValueSerialize* source, System::IThreadInvoker* sourceInvoker)
        : m_source(source), m_sourceInvoker(sourceInvoker)
    {
    }
    CValueSerializeProxy(const CValueSerializeProxy&) = delete;
    CValueSerializeProxy& operator=(const CValueSerializeProxy&) = delete;

    // The source's answer.
    bool Serialize(Serialization::IWriteDataHolder& holder) const override;

private:
    void SerializeSource() const;

    const Serialization::IValueSerialize* const m_source;
    System::IThreadInvoker* const m_sourceInvoker;
    mutable Serialization::IWriteDataHolder* m_pending = nullptr;
    mutable bool m_result = false;
};
} // namespace Orvik::DataModel::Objects

/*
 * Moves a filter's internal state through a property value in both directions. On a read, the
 * state serializes itself into the value the base class already holds. On a write, the state
 * deserializes from the incoming value before the base class receives it. Both paths ask the value
 * for a stream by id, so neither depends on its concrete type.
 */
#include "plugin/CDSPStateProperty.h"

#include "plugin/CDSPStatePropertyValue.h"

#include "dsp/IFilter.h"

#include "foundation/core/ILock.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/ISerializable.h"
#include "foundation/serialization/IWriteDataStream.h"

namespace Orvik::Audio::Plugin
{
namespace
{
// Holds the lock for one scope and does nothing when given null. Copying is deleted because a
// second guard would unlock the same lock again.
class CStateGuard
{
public:
    explicit CStateGuard(Core::ILock* lock) : m_lock(lock)
    {
        if (m_lock != nullptr)
        {
            m_lock->Lock();
        }
    }
    CStateGuard(const CStateGuard&) = delete;
    CStateGuard& operator=(const CStateGuard&) = delete;
    ~CStateGuard()
    {
        if (m_lock != nullptr)
        {
            m_lock->Unlock();
        }
    }

private:
    Core::ILock* m_lock;
};
} // namespace

CDSPStateProperty::CDSPStateProperty(DSP::IFilter* filter, Core::ILock* stateLock)
    : m_filter(filter), m_stateLock(stateLock)
{
    SetValue(CDSPStatePropertyValue());
}

const DataModel::Objects::IDynamicPropertyValue& CDSPStateProperty::GetValue() const
{
    // The qualified call reaches the base version; an unqualified one would recurse into this
    // override.
    const DataModel::Objects::IDynamicPropertyValue& held = CCaptureCustomProperty::GetValue();
    Serialization::ISerializable* const state = m_filter != nullptr ? m_filter->GetInternalState() : nullptr;
    if (state == nullptr)
    {
        return held;
    }
    // The snapshot is refreshed in place: the held value object stays the same.
    auto* const stream = static_cast<Serialization::IWriteDataStream*>(
        const_cast<DataModel::Objects::IDynamicPropertyValue&>(held).GetInterface(
            CDSPStatePropertyValue::kWriteStreamId));
    if (stream != nullptr)
    {
        const CStateGuard guard(m_stateLock);
        state->Serialize(*stream);
    }
    return held;
}

void CDSPStateProperty::ApplyValue(const DataModel::Objects::IDynamicPropertyValue& value)
{
    Serialization::ISerializable* const state = m_filter != nullptr ? m_filter->GetInternalState() : nullptr;
    const auto* const stream = static_cast<const Serialization::IReadDataStream*>(
        value.GetInterface(CDSPStatePropertyValue::kReadStreamId));
    if (state != nullptr && stream != nullptr)
    {
        const CStateGuard guard(m_stateLock);
        state->DeSerialize(*stream);
    }
    // Runs after the guard's scope has ended, and also when the state or stream was null.
    CCaptureCustomProperty::ApplyValue(value);
}
} // namespace Orvik::Audio::Plugin

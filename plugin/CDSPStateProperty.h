#pragma once

#include "datamodel/objects/CCaptureCustomProperty.h"

namespace Orvik::Core
{
class ILock;
}

namespace Orvik::Audio::DSP
{
class IFilter;
}

namespace Orvik::Audio::Plugin
{
// A filter's internal state as a custom property: reading the value writes
// the current state into the held snapshot (CDSPStatePropertyValue) and
// returns it; setting a value loads that snapshot into the filter, then
// stores it. The state is touched only under the lock that guards it (the
// internals' outputs lock). A filter without internal state leaves the
// snapshots alone. The filter and the lock outlive the property.
class CDSPStateProperty : public DataModel::Objects::CCaptureCustomProperty
{
public:
    // Starts with an empty snapshot, which the filter's state is given.
    CDSPStateProperty(DSP::IFilter* filter, Core::ILock* stateLock);

    const DataModel::Objects::IDynamicPropertyValue& GetValue() const override;

protected:
    void ApplyValue(const DataModel::Objects::IDynamicPropertyValue& value) override;

private:
    DSP::IFilter* m_filter;
    Core::ILock* m_stateLock;
};
} // namespace Orvik::Audio::Plugin

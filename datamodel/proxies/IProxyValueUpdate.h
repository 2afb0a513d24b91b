#pragma once

namespace Orvik::DataModel
{
// The pull side of a model object's proxy: holders that drive the refresh
// themselves bring pending changes in, and may freeze the proxy.
class IProxyValueUpdate
{
public:
    // Brings pending changes of the source into the proxy and notifies the
    // proxy's own listeners, on the caller's thread.
    virtual void UpdateProxyValue() = 0;
    // With false the proxy neither refreshes nor notifies until it is called
    // with true; enabling serves nothing by itself.
    virtual void SetUpdateEnabled(bool enabled) = 0;
    virtual ~IProxyValueUpdate() = default;
};
} // namespace Orvik::DataModel

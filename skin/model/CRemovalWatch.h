#pragma once

#include "foundation/core/IDisconnect.h"
#include "foundation/runtime/CRemovalHook.h"

#include <functional>

namespace Orvik::AppEngine
{
class ISkinModel;
class IConstAppObjectsDictionary;

// Lets a holder of a model object let go of it when the object leaves the
// dictionary (a collection item removed by a lower count): the release runs
// once, when an entry of that object is removed. Owned by the model, which
// disconnects it before the dictionary goes.
class CRemovalWatch : public virtual Core::IDisconnect, public Runtime::CRemovalHook
{
public:
    explicit CRemovalWatch(std::function<void()> release);

    void Disconnect() override;

private:
    void OnRemoved() override;

    std::function<void()> m_release;
};

// Hands the model a watch over the object of the identifier (nothing when the
// dictionary holds none).
void WatchRemoval(ISkinModel& model, const IConstAppObjectsDictionary& dictionary, const char* id,
                  std::function<void()> release);
} // namespace Orvik::AppEngine

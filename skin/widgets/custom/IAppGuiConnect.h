#pragma once

#include "skin/model/IAppModelConnect.h"

namespace Orvik::AppEngine
{
class IAppGuiNotifier;

// What an application widget sees while it is connected: the model and the
// notifier of the wrapper that shows it.
class IAppGuiConnect : public virtual IAppModelConnect
{
public:
    virtual IAppGuiNotifier* GetNotifier() = 0;
};
} // namespace Orvik::AppEngine

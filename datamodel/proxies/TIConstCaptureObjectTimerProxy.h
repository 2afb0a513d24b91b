#pragma once

#include "datamodel/proxies/TIConstCaptureObjectProxy.h"

#include "system/IRefreshTime.h"

namespace Orvik::DataModel
{
// A read-only capture proxy that refreshes itself on a timer.
template <class IConstCaptureObject>
class TIConstCaptureObjectTimerProxy : public virtual TIConstCaptureObjectProxy<IConstCaptureObject>,
                                       public virtual Core::IRefreshTime
{
};
} // namespace Orvik::DataModel

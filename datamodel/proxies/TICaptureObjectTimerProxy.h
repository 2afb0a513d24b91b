#pragma once

#include "datamodel/proxies/TICaptureObjectProxy.h"
#include "datamodel/proxies/TIConstCaptureObjectTimerProxy.h"

namespace Orvik::DataModel
{
// A writable capture proxy that refreshes itself on a timer.
template <class IConstCaptureObject, class ICaptureObject>
class TICaptureObjectTimerProxy : public virtual TIConstCaptureObjectTimerProxy<IConstCaptureObject>,
                                  public virtual TICaptureObjectProxy<IConstCaptureObject, ICaptureObject>
{
};
} // namespace Orvik::DataModel

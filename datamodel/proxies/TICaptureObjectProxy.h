#pragma once

#include "datamodel/proxies/TIConstCaptureObjectProxy.h"

namespace Orvik::DataModel
{
// A writable capture that stands for another one.
template <class IConstCaptureObject, class ICaptureObject>
class TICaptureObjectProxy : public virtual TIConstCaptureObjectProxy<IConstCaptureObject>,
                             public virtual ICaptureObject
{
};
} // namespace Orvik::DataModel

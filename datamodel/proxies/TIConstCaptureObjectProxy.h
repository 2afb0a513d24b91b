#pragma once

#include "datamodel/proxies/IProxyValueUpdate.h"

namespace Orvik::DataModel
{
// A read-only capture that stands for another one: the capture view
// (a TIConstCaptureObject) together with the pull interface.
template <class IConstCaptureObject>
class TIConstCaptureObjectProxy : public virtual IConstCaptureObject, public virtual IProxyValueUpdate
{
};
} // namespace Orvik::DataModel

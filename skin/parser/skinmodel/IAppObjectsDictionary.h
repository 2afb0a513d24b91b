#pragma once

#include "skin/parser/skinmodel/IConstAppObjectsDictionary.h"

#include "foundation/runtime/IDynamicObjectsDictionary.h"

namespace Orvik::AppEngine
{
// The write side of an application objects dictionary.
class IAppObjectsDictionary : public virtual IConstAppObjectsDictionary,
                              public virtual Runtime::IDynamicObjectsDictionary
{
};
} // namespace Orvik::AppEngine

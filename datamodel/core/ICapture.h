#pragma once

#include "datamodel/core/IConstCapture.h"

namespace Orvik::Core
{
// Brackets a gesture: gestures do not nest, the first EndCapture ends it.
class ICapture : public virtual IConstCapture
{
public:
    virtual void BeginCapture() = 0;
    virtual void EndCapture() = 0;
};
} // namespace Orvik::Core

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Core::ICapture>
{
    static constexpr const char* Name = "ICapture";
    static constexpr const char* Id = "{34B7CD13-56B2-453F-95B4-15D0EC4D71FE}";
};
} // namespace Orvik::Runtime

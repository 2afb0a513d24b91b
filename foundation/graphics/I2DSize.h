#pragma once

#include "foundation/graphics/IConst2DSize.h"

namespace Orvik::Graphics
{
// A size that can be changed.
class I2DSize : public virtual IConst2DSize
{
public:
    virtual void SetSize(const Core::C2DSize& size) = 0;
};
} // namespace Orvik::Graphics

#pragma once

#include "datamodel/objects/IConstProductInfo.h"

namespace Orvik::Audio::DSP
{
// The product description of a filter class, with its category (13 for the
// framework's filters, 8 for the plug-in itself).
class IConstFilterProductInfo : public virtual DataModel::Objects::IConstProductInfo
{
public:
    virtual int GetCategory() const = 0;
};
} // namespace Orvik::Audio::DSP

#pragma once

#include "datamodel/objects/IParamValueToText.h"

namespace Orvik::Audio::DSP::Filters
{
// The texts of the channel selection from -100 (left) to 100 (right):
// "L+R", "Left", "Right", "L (35%)", "R (35%)". Reads them back case-blind,
// as well as "l", "r" and plain numbers. Stateless.
class CChannelSelectValueToText : public virtual DataModel::Objects::IParamValueToText
{
public:
    void ValueToText(double value, char*& text) const override;
    bool TextToValue(const char* text, double& value) const override;
    IParamValueToText* Clone() const override { return new CChannelSelectValueToText(); }
};
} // namespace Orvik::Audio::DSP::Filters

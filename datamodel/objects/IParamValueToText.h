#pragma once

namespace Orvik::DataModel::Objects
{
// Converts between a parameter's value and the text users read and type.
class IParamValueToText
{
public:
    // Sets text to a new buffer (array new) that the caller owns.
    virtual void ValueToText(double value, char*& text) const = 0;
    // True when the text was understood as a finite value; value is
    // meaningful only then.
    virtual bool TextToValue(const char* text, double& value) const = 0;
    // A new converter of the same class and settings, owned by the caller.
    virtual IParamValueToText* Clone() const = 0;
    virtual ~IParamValueToText() = default;
};
} // namespace Orvik::DataModel::Objects

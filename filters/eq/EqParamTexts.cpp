/*
 * Builds the value-to-text converters for equalizer parameters, allocating a new object on each
 * call, so parameters that take one from here do not share it.
 */
#include "filters/eq/EqParamTexts.h"

#include "datamodel/objects/CParamValueToText.h"

namespace Orvik::Audio::DSP::Filters
{
DataModel::Objects::IParamValueToText* MakeSIValueToText()
{
    auto* text = new DataModel::Objects::CParamValueToText("%.2f", true, "{value}");
    text->SetSignificantDigits(3);
    text->SetDropTrailingZeros(true);
    text->SetAddSpaceAfterValue(true);
    return text;
}

DataModel::Objects::IParamValueToText* MakeSignedValueToText()
{
    return new DataModel::Objects::CParamValueToText("%+.1f", false, "{value}");
}
} // namespace Orvik::Audio::DSP::Filters

#pragma once

namespace Orvik::DataModel::Objects
{
class IParamValueToText;
}

namespace Orvik::Audio::DSP::Filters
{
// "%.2f" with SI prefixes, 3 significant digits, trailing zeros removed and a
// blank before the prefix; owned by the caller.
DataModel::Objects::IParamValueToText* MakeSIValueToText();
// "%+.1f" without prefixes; owned by the caller.
DataModel::Objects::IParamValueToText* MakeSignedValueToText();
} // namespace Orvik::Audio::DSP::Filters

#pragma once

namespace Orvik::DataModel::Objects
{
class IConstParamInfo;
}

namespace Orvik::Audio::Plugin
{
class IMIDICCSetting;

// The one mapping between controller values and parameter values. With lo
// and hi the positions of the setting's minimum and maximum through the
// parameter's position mapper, a normalised controller position p in [0, 1]
// gives the parameter value at position lo + curve(p) * (hi - lo); a value
// gives back p = inverse((position(value) - lo) / (hi - lo)), the quotient
// clamped to [0, 1] (taken as is when lo equals hi), so that the two are
// inverse over the setting's range.
double CCPositionToParamValue(const IMIDICCSetting& setting, const DataModel::Objects::IConstParamInfo& info,
                              double position);
double ParamValueToCCPosition(const IMIDICCSetting& setting, const DataModel::Objects::IConstParamInfo& info,
                              double value);

// The same over 7-bit controller values: 0 and 127 give the minimum and the
// maximum; a value gives 127 * position + 0.5, truncated, limited to 0..127.
double MIDICCValueToParamValue(const IMIDICCSetting& setting, const DataModel::Objects::IConstParamInfo& info,
                               int controllerValue);
int ParamValueToMIDICCValue(const IMIDICCSetting& setting, const DataModel::Objects::IConstParamInfo& info,
                            double value);
} // namespace Orvik::Audio::Plugin

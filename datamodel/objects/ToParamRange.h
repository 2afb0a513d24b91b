#pragma once

namespace Orvik::DataModel::Objects
{
class IConstParamInfo;

// A parameter value that comes from outside (a host, a preset, a state chunk,
// a controller, a command line) made safe for the audio path: a value that
// is not finite becomes the description's default, a finite one is clamped
// to the description's range (whichever way round its ends are given).
double ToParamRange(const IConstParamInfo& info, double value);
} // namespace Orvik::DataModel::Objects

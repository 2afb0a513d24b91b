#pragma once

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CParamInfo.h"

namespace Orvik::DataModel::Controls::Testing
{
// A single-thread parameter of the given type and range, at its default.
class CTestParam : public Objects::CCaptureParam
{
public:
    CTestParam(int type, double min, double max, double defaultValue)
    {
        GetWritableInfo().Copy(Objects::CParamInfo(type, min, max, defaultValue, "Test"));
        SetValue(defaultValue);
    }
};
} // namespace Orvik::DataModel::Controls::Testing

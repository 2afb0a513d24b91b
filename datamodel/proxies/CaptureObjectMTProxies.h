#pragma once

#include "datamodel/proxies/TCaptureObjectMTProxy.h"

namespace Orvik::DataModel
{
// The cross-thread proxies of the five capture kinds.
using CConstCaptureParamMTProxy = TConstCaptureObjectMTProxy<Objects::IConstParamInfo, Objects::CParamInfo>;
using CCaptureParamMTProxy = TCaptureObjectMTProxy<Objects::IConstParamInfo, Objects::CParamInfo>;
using CConstCaptureStringMTProxy =
    TConstCaptureObjectMTProxy<Objects::IConstStringInfo, Objects::CStringInfo>;
using CCaptureStringMTProxy = TCaptureObjectMTProxy<Objects::IConstStringInfo, Objects::CStringInfo>;
using CConstCaptureCurveMTProxy = TConstCaptureObjectMTProxy<Objects::IConstCurveInfo, Objects::CCurveInfo>;
using CCaptureCurveMTProxy = TCaptureObjectMTProxy<Objects::IConstCurveInfo, Objects::CCurveInfo>;
using CConstCaptureSurfaceMTProxy =
    TConstCaptureObjectMTProxy<Objects::IConstSurfaceInfo, Objects::CSurfaceInfo>;
using CCaptureSurfaceMTProxy = TCaptureObjectMTProxy<Objects::IConstSurfaceInfo, Objects::CSurfaceInfo>;
using CConstCaptureCustomPropertyMTProxy =
    TConstCaptureObjectMTProxy<Objects::IConstCustomPropertyInfo, Objects::CCustomPropertyInfo>;
using CCaptureCustomPropertyMTProxy =
    TCaptureObjectMTProxy<Objects::IConstCustomPropertyInfo, Objects::CCustomPropertyInfo>;
} // namespace Orvik::DataModel

#pragma once

#include "datamodel/objects/CCurveInfo.h"
#include "datamodel/objects/CCustomPropertyInfo.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/CStringInfo.h"
#include "datamodel/objects/CSurfaceInfo.h"

namespace Orvik::DataModel
{
// Copies a capture's description into a proxy's cached one with the kind's
// own copy operation; the caller then attaches the source's metadata.
inline void CopyCaptureInfo(Objects::CParamInfo& cache, const Objects::IConstParamInfo& source)
{
    cache.CopyParamFields(source);
}

inline void CopyCaptureInfo(Objects::CStringInfo& cache, const Objects::IConstStringInfo& source)
{
    cache.Copy(source);
}

inline void CopyCaptureInfo(Objects::CCurveInfo& cache, const Objects::IConstCurveInfo& source)
{
    cache.Copy(source);
}

inline void CopyCaptureInfo(Objects::CSurfaceInfo& cache, const Objects::IConstSurfaceInfo& source)
{
    cache.Copy(source);
}

inline void CopyCaptureInfo(Objects::CCustomPropertyInfo& cache,
                            const Objects::IConstCustomPropertyInfo& source)
{
    cache.CopyFrom(source);
}
} // namespace Orvik::DataModel

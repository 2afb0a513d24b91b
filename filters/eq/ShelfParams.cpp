/*
 * Holds the parameter list of the shelf filters, built by a lambda on the first call and returned
 * by reference from then on. Frequency comes first and gain second, so code that addresses them by
 * index relies on this order.
 */
#include "filters/eq/ShelfParams.h"

#include "filters/eq/EqParamTexts.h"

#include "datamodel/objects/CLogPositionMapper.h"

namespace Orvik::Audio::DSP::Filters
{
const CParamInfos& ShelfParams()
{
    using DataModel::Objects::CParamInfo;
    using DataModel::Objects::kParamTypeReal;
    static const CParamInfos params = []
    {
        CParamInfos list;
        list.GetElements().SetSize(2, true);
        list.GetElements().GetData()[0] =
            CParamInfo(kParamTypeReal, 10.0, 22000.0, 500.0, "Frequency", "Hz", "", MakeSIValueToText(),
                       new DataModel::Objects::CLogPositionMapper(kParamTypeReal, 10.0, 22000.0));
        list.GetElements().GetData()[1] =
            CParamInfo(kParamTypeReal, -40.0, 40.0, 0.0, "Gain", "dB", "", MakeSignedValueToText());
        return list;
    }();
    return params;
}
} // namespace Orvik::Audio::DSP::Filters

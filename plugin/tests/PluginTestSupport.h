/*
 * Gives the plug-in tests a shared parameter list type, a helper that fills it, and the
 * notification counter of the data model tests under this namespace's name.
 */
#pragma once

#include "datamodel/objects/CParamInfo.h"
#include "datamodel/tests/NotificationCounter.h"
#include "foundation/containers/IConstVector.h"
#include "foundation/coreutilities/TDynamicCollection.h"

#include <string>

namespace Orvik::Audio::Plugin::Testing
{
using DataModel::Testing::NotificationCounter;

using CParamList =
    CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo,
                                      Containers::IConstVector<DataModel::Objects::IConstParamInfo>>;

// count real parameters "P0", "P1", ... over [min, max], default min.
inline void FillParams(CParamList& list, int count, double min = 0.0, double max = 1.0)
{
    list.GetElements().SetSize(count, true);
    for (int i = 0; i < count; ++i)
    {
        const std::string name = "P" + std::to_string(i);
        // The lower bound doubles as the default value, so FillParams(list, 2) gives P0 and P1
        // over 0 to 1, both with default 0.
        list.GetElements().GetData()[i] =
            DataModel::Objects::CParamInfo(DataModel::Objects::kParamTypeReal, min, max, min, name.c_str());
    }
}
} // namespace Orvik::Audio::Plugin::Testing

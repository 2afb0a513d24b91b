#pragma once

#include "skin/widgets/controls/CBaseParamTextViewer.h"

#include "foundation/core/TIConnect.h"

namespace Orvik::DataModel::Controls
{
// The parameter text binding that the skin connects by identifier.
class CParamTextViewer : public CBaseParamTextViewer,
                         public virtual Core::TIConnect<CBaseParamTextViewer::Param>
{
public:
    explicit CParamTextViewer(Param* param = nullptr) : CBaseParamTextViewer(param) {}

    void Connect(Param* param) override { SetParam(param); }
};
} // namespace Orvik::DataModel::Controls

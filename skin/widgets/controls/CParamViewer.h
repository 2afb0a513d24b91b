#pragma once

#include "skin/widgets/controls/CBaseParamViewer.h"

#include "foundation/core/TIConnect.h"

namespace Orvik::DataModel::Controls
{
// The read-only binding of display widgets (meters): it follows a parameter
// and never writes it; it never reports a gesture of its own.
class CParamViewer : public CBaseParamViewer, public virtual Core::TIConnect<IConstParamCapture>
{
public:
    explicit CParamViewer(IConstParamCapture* param = nullptr) : CBaseParamViewer(param) {}

    void Connect(IConstParamCapture* param) override { ConnectViewer(param); }
};
} // namespace Orvik::DataModel::Controls

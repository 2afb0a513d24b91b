#pragma once

#include "skin/widgets/CGUIImageParamLinearMeterGraphics.h"
#include "skin/widgets/CInactiveWidgetState.h"
#include "skin/widgets/controls/CParamViewer.h"

#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// A parameter shown read-only as a bar of pictures with an optional thumb;
// disabled, it shows the disabled pictures. It takes no input.
class CGUIImageParamLinearMeter : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamLinearMeter(Controls::IConstParamCapture* param);
    ~CGUIImageParamLinearMeter() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }

    Controls::CParamViewer& GetViewer() { return m_viewer; }
    CGUIImageParamLinearMeterGraphics& GetMeterGraphics() { return m_graphics; }

private:
    Controls::CParamViewer m_viewer;
    CInactiveWidgetState m_state;
    CGUIImageParamLinearMeterGraphics m_graphics;
};
} // namespace Orvik::DataModel::GUIWidgets

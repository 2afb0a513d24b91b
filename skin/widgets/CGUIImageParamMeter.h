#pragma once

#include "skin/widgets/CGUIImageParamMeterGraphics.h"
#include "skin/widgets/CInactiveWidgetState.h"
#include "skin/widgets/controls/CParamViewer.h"

#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// A parameter shown read-only as one frame of a film strip; disabled, it
// shows the disabled strip at the same frame. It takes no input.
class CGUIImageParamMeter : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamMeter(Controls::IConstParamCapture* param);
    ~CGUIImageParamMeter() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }

    Controls::CParamViewer& GetViewer() { return m_viewer; }
    CInactiveWidgetState& GetState() { return m_state; }
    CGUIImageParamMeterGraphics& GetMeterGraphics() { return m_graphics; }

private:
    Controls::CParamViewer m_viewer;
    CInactiveWidgetState m_state;
    CGUIImageParamMeterGraphics m_graphics;
};
} // namespace Orvik::DataModel::GUIWidgets

#pragma once

#include "gui/CLightWidget.h"
#include "skin/widgets/CGUIRulerGraphics.h"
#include "skin/widgets/controls/CParamViewerConfig.h"

namespace Orvik::DataModel::GUIWidgets
{
// The values of one parameter axis written along a strip; clicks pass
// through it.
class CGUIRuler : public GUI::CLightWidget
{
public:
    explicit CGUIRuler(const Objects::IConstParamInfo* info = nullptr);
    ~CGUIRuler() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    Controls::CParamViewerConfig& GetConfig() { return m_config; }
    CGUIRulerGraphics& GetRulerGraphics() { return m_graphics; }

private:
    Controls::CParamViewerConfig m_config;
    CGUIRulerGraphics m_graphics;
};
} // namespace Orvik::DataModel::GUIWidgets

/*
 * Joins one parameter axis configuration to the colour scale graphics built on it, and hands out
 * both for setup.
 */
#pragma once

#include "skin/widgets/CColorScaleGraphics.h"
#include "skin/widgets/controls/CParamViewerConfig.h"

#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// The colour legend of a parameter axis; it takes no input.
class CGUIColorScaleViewer : public GUI::CLightWidget
{
public:
    explicit CGUIColorScaleViewer(const Objects::IConstParamInfo* info);
    ~CGUIColorScaleViewer() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }

    Controls::CParamViewerConfig& GetConfig() { return m_config; }
    CColorScaleGraphics& GetScaleGraphics() { return m_graphics; }

private:
    // Must stay declared before m_graphics, whose constructor receives it: members are built in
    // declaration order.
    Controls::CParamViewerConfig m_config;
    CColorScaleGraphics m_graphics;
};
} // namespace Orvik::DataModel::GUIWidgets

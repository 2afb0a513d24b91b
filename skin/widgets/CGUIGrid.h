/*
 * Holds an axis configuration for each direction and the grid graphics built on both, and hands
 * out all three for setup.
 */
#pragma once

#include "gui/CLightWidget.h"
#include "skin/widgets/CGridGraphics.h"
#include "skin/widgets/controls/CParamViewerConfig.h"

namespace Orvik::DataModel::GUIWidgets
{
// The grid lines of one or two parameter axes; clicks pass through it.
class CGUIGrid : public GUI::CLightWidget
{
public:
    // Either axis may be left out; its configuration is then built from null.
    CGUIGrid(const Objects::IConstParamInfo* x = nullptr, const Objects::IConstParamInfo* y = nullptr);
    ~CGUIGrid() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    Controls::CParamViewerConfig& GetXConfig() { return m_xConfig; }
    Controls::CParamViewerConfig& GetYConfig() { return m_yConfig; }
    CGridGraphics& GetGridGraphics() { return m_graphics; }

private:
    // Both configurations must stay declared before m_graphics, which receives them when it is
    // built.
    Controls::CParamViewerConfig m_xConfig;
    Controls::CParamViewerConfig m_yConfig;
    CGridGraphics m_graphics;
};
} // namespace Orvik::DataModel::GUIWidgets

#pragma once

#include "skin/widgets/CImageGroupBoxGraphics.h"

#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// A decorative frame of nine pictures; clicks pass through it.
class CGUIImageGroupBox : public GUI::CLightWidget
{
public:
    CGUIImageGroupBox();
    ~CGUIImageGroupBox() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    CImageGroupBoxGraphics& GetBoxGraphics() { return m_graphics; }

private:
    CImageGroupBoxGraphics m_graphics;
};
} // namespace Orvik::DataModel::GUIWidgets

#pragma once

#include "foundation/core/CColor.h"
#include "foundation/core/TCommand.h"
#include "graphics/opengl/C3DObjectBase.h"
#include "skin/widgets/controls/CParamViewerConfig.h"

namespace Orvik::DataModel::GUIWidgets
{
// The reference grid of three parameter axes: lines in the three planes
// through the origin (the positions of the default values), anchored at it
// and repeated by whole steps towards both ends of each range. 11 lattice
// positions along an axis that defines no positions count.
class C3DGrid : public GUI::OpenGL::C3DObjectBase
{
public:
    C3DGrid(const Objects::IConstParamInfo* x, const Objects::IConstParamInfo* y,
            const Objects::IConstParamInfo* z);
    ~C3DGrid() override;

    Controls::CParamViewerConfig& GetXConfig() { return m_x; }
    Controls::CParamViewerConfig& GetYConfig() { return m_y; }
    Controls::CParamViewerConfig& GetZConfig() { return m_z; }

protected:
    void DrawObject() override;

private:
    Controls::CParamViewerConfig m_x;
    Controls::CParamViewerConfig m_y;
    Controls::CParamViewerConfig m_z;
    Core::CColor m_color{225, 225, 225};
    Core::TCommand<C3DGrid> m_changed;
};
} // namespace Orvik::DataModel::GUIWidgets

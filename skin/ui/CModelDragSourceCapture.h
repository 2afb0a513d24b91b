#pragma once

#include "datamodel/core/CCapture.h"
#include "foundation/core/CDestroyGuard.h"
#include "gui/dragdrop/CDragDropSourceBase.h"

namespace Orvik::AppEngine
{
// A skin widget's drag source of model objects; its capture brackets each
// drag, so that the skin sees a gesture in progress.
class CModelDragSourceCapture : public GUI::CDragDropSourceBase, public Core::CCapture
{
public:
    int BeginDrag(const Core::C2DPoint& start, const GUI::IMouseEvent& event) override;
    // The moves' clean-ups may delete this object.
    void EndDrag(int operation) override;

private:
    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::AppEngine

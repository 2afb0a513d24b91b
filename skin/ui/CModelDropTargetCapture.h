#pragma once

#include "datamodel/core/CCapture.h"
#include "foundation/core/CDestroyGuard.h"
#include "gui/dragdrop/CDragDropTargetBase.h"

namespace Orvik::AppEngine
{
// A skin widget's drop target for model objects and files; its capture is
// on while an accepted drag is over it and during a drop.
class CModelDropTargetCapture : public Core::CCapture, public GUI::CDragDropTargetBase
{
public:
    int DragEnter(System::IClipboard* data, const GUI::IMouseEvent& event, int allowed) override;
    int DragOver(System::IClipboard* data, const GUI::IMouseEvent& event, int allowed) override;
    void DragLeave() override;
    // The receivers write into the model, whose listeners may delete this
    // object.
    int Drop(System::IClipboard* data, const GUI::IMouseEvent& event, int allowed) override;

private:
    // Ends the capture when nothing is accepted.
    int Follow(int operation);

    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::AppEngine

#pragma once

#include "skin/widgets/TGUISkinParamLinearMeterGraphics.h"

#include "gui/IWidgetBase.h"

namespace Orvik::DataModel::GUIWidgets
{
// The slider's pictures: one per widget state (disabled, normal, focused,
// hovered), indexed by the state itself.
class CSkinParamLinearSliderGraphics
    : public TGUISkinParamLinearMeterGraphics<GUI::IWidgetBase::EWidgetState, 4>
{
public:
    CSkinParamLinearSliderGraphics(Controls::IParamViewer& viewer,
                                   Core::TIConstValue<GUI::IWidgetBase::EWidgetState>& state)
        : TGUISkinParamLinearMeterGraphics(viewer, state)
    {
        Start();
    }

protected:
    int StateToIndex(GUI::IWidgetBase::EWidgetState state) const override { return state; }
};
} // namespace Orvik::DataModel::GUIWidgets

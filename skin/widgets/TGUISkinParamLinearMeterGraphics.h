#pragma once

#include "skin/widgets/CLinearMeterGraphicsBase.h"

#include "datamodel/core/TIConstValue.h"
#include "foundation/core/TCommand.h"

namespace Orvik::DataModel::GUIWidgets
{
// Linear meter graphics whose pictures follow a widget state value (not
// owned); the derived class maps the state to the picture index.
template <class TState, int kStates> class TGUISkinParamLinearMeterGraphics : public CLinearMeterGraphicsBase
{
public:
    TGUISkinParamLinearMeterGraphics(Controls::IParamViewer& viewer, Core::TIConstValue<TState>& state)
        : CLinearMeterGraphicsBase(viewer, kStates), m_state(state),
          m_stateCommand(this, &TGUISkinParamLinearMeterGraphics::UpdateState)
    {
        m_state.GetValueChangedEvent().AddListener(&m_stateCommand);
    }
    ~TGUISkinParamLinearMeterGraphics() override
    {
        m_state.GetValueChangedEvent().RemoveAllOf(&m_stateCommand);
    }

    // Takes both resources of each picture.
    void SetNormalImage(int index, Graphics::ISharedImageResource* image,
                        Graphics::ISharedImageResource* mask)
    {
        GetTrack().GetNormalCatalog().SetImage(index, image, mask);
    }
    void SetSelectedImage(int index, Graphics::ISharedImageResource* image,
                          Graphics::ISharedImageResource* mask)
    {
        GetTrack().GetSelectedCatalog().SetImage(index, image, mask);
    }
    void SetThumbImage(int index, Graphics::ISharedImageResource* image, Graphics::ISharedImageResource* mask)
    {
        GetThumb().SetImage(index, image, mask);
    }

protected:
    virtual int StateToIndex(TState state) const = 0;
    int GetStateImageIndex() const override { return StateToIndex(m_state.GetValue()); }
    // The instances call this once built, so that the mapping is theirs.
    void Start()
    {
        UpdateState();
        UpdateValue();
    }

private:
    Core::TIConstValue<TState>& m_state;
    Core::TCommand<TGUISkinParamLinearMeterGraphics> m_stateCommand;
};
} // namespace Orvik::DataModel::GUIWidgets

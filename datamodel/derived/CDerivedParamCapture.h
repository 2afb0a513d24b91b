#pragma once

#include "datamodel/TIConstCaptureObjectWrapper.h"
#include "datamodel/core/ICapture.h"
#include "datamodel/core/IValueChangedEventProvider.h"
#include "datamodel/objects/CParamInfo.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TArgCommandWrapper.h"

#include <array>
#include <memory>

namespace Orvik::DataModel::Objects
{
// The common part of the read-only parameters computed from other captures
// (their inputs): the description, the events, and the inputs' listeners.
// Each value change of an input fires the value-changed event once; the
// gestures of the inputs merge into one, from the first begin to the last
// end. Detaching an input in the middle of its gesture ends that gesture
// here, so clients never miss the end.
class CDerivedParamCapture : public virtual TIConstCaptureObjectWrapper<double, IConstParamInfo>
{
public:
    CDerivedParamCapture(const CDerivedParamCapture&) = delete;
    CDerivedParamCapture& operator=(const CDerivedParamCapture&) = delete;
    ~CDerivedParamCapture() override;

    Core::IEventProvider& GetValueChangedEvent() override { return m_valueChanged; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_beginCapture; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_endCapture; }
    // True while any input is captured.
    bool IsCaptured() const override;
    const IConstParamInfo& GetInfo() const override { return m_info; }
    char* GetValueAsText() const override;

protected:
    static constexpr int kMaxInputs = 3;

    CDerivedParamCapture();

    // Replaces the input of the slot (0 to kMaxInputs - 1); null detaches it.
    void AttachInput(int slot, Core::IValueChangedEventProvider* value, Core::IConstCapture* gestures);
    CParamInfo& GetWritableInfo() { return m_info; }

private:
    using CGestureCommand = Core::TArgCommandWrapper<Core::TArgCommand<CDerivedParamCapture, int>>;

    struct CInput
    {
        Core::IValueChangedEventProvider* value = nullptr;
        Core::IConstCapture* gestures = nullptr;
        bool capturing = false;
        std::unique_ptr<Core::ICommand> changed;
        std::unique_ptr<CGestureCommand> begin;
        std::unique_ptr<CGestureCommand> end;
    };

    void OnInputChanged();
    void OnInputBegin(int slot);
    void OnInputEnd(int slot);

    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    CParamInfo m_info;
    std::array<CInput, kMaxInputs> m_inputs;
};
} // namespace Orvik::DataModel::Objects

/*
 * Turns the events of up to three inputs into those of one parameter. AttachInput registers three
 * listeners per slot: value changes go straight on through OnInputChanged, while begin and end
 * carry their slot number and switch that slot's capturing flag. IsCaptured combines the flags,
 * and the two gesture handlers consult it to decide whether clients hear anything.
 */
#include "datamodel/derived/CDerivedParamCapture.h"

#include "datamodel/objects/ParamValueText.h"

#include "foundation/core/TCommand.h"

namespace Orvik::DataModel::Objects
{
CDerivedParamCapture::CDerivedParamCapture() : m_info(kParamTypeReal, 0.0, 0.0, 0.0) {}

CDerivedParamCapture::~CDerivedParamCapture()
{
    for (int slot = 0; slot < kMaxInputs; ++slot)
    {
        AttachInput(slot, nullptr, nullptr);
    }
}

bool CDerivedParamCapture::IsCaptured() const
{
    for (const CInput& input : m_inputs)
    {
        if (input.capturing)
        {
            return true;
        }
    }
    return false;
}

char* CDerivedParamCapture::GetValueAsText() const
{
    return ParamValueToTextWithUnit(m_info, GetValue());
}

void CDerivedParamCapture::AttachInput(int slot, Core::IValueChangedEventProvider* value,
                                       Core::IConstCapture* gestures)
{
    CInput& input = m_inputs[static_cast<std::size_t>(slot)];
    if (input.value != nullptr)
    {
        // Listeners leave the events before they are destroyed, as the events were given raw
        // pointers to them.
        input.value->GetValueChangedEvent().RemoveAllOf(input.changed.get());
        input.gestures->GetBeginCaptureEvent().RemoveAllOf(input.begin.get());
        input.gestures->GetEndCaptureEvent().RemoveAllOf(input.end.get());
        input.changed.reset();
        input.begin.reset();
        input.end.reset();
        if (input.capturing)
        {
            // The old input's end can no longer arrive, so it is played here; otherwise IsCaptured
            // would stay true.
            OnInputEnd(slot);
        }
    }
    // The gestures pointer must be non-null whenever value is, as only value is tested.
    input.value = value;
    input.gestures = gestures;
    if (value == nullptr)
    {
        return;
    }
    input.changed =
        std::make_unique<Core::TCommand<CDerivedParamCapture>>(this, &CDerivedParamCapture::OnInputChanged);
    input.begin = std::make_unique<CGestureCommand>(this, &CDerivedParamCapture::OnInputBegin, slot);
    input.end = std::make_unique<CGestureCommand>(this, &CDerivedParamCapture::OnInputEnd, slot);
    value->GetValueChangedEvent().AddListener(input.changed.get());
    gestures->GetBeginCaptureEvent().AddListener(input.begin.get());
    gestures->GetEndCaptureEvent().AddListener(input.end.get());
}

void CDerivedParamCapture::OnInputChanged()
{
    m_valueChanged.Notify();
}

void CDerivedParamCapture::OnInputBegin(int slot)
{
    // Read before the flag changes: if slot 0 begins, slot 1 begins, 0 ends and 1 ends, clients
    // get one begin and one end.
    const bool captured = IsCaptured();
    m_inputs[static_cast<std::size_t>(slot)].capturing = true;
    if (!captured)
    {
        m_beginCapture.Notify();
    }
}

void CDerivedParamCapture::OnInputEnd(int slot)
{
    const bool captured = IsCaptured();
    m_inputs[static_cast<std::size_t>(slot)].capturing = false;
    if (captured && !IsCaptured())
    {
        m_endCapture.Notify();
    }
}
} // namespace Orvik::DataModel::Objects

#pragma once

#include "skin/parser/skinmodel/TConstCaptureValueWrapper.h"

#include "datamodel/TICaptureObject.h"
#include "datamodel/objects/IParamValueToText.h"

namespace Orvik::DataModel
{
// The writable value wrapper: a setter of the wrapped object takes every
// written value, converted for its type S (CaptureValueFromDouble; strings
// pass the pointer, which the object copies when it keeps it). There is no
// range check and no comparison: a wrapper with its own value-changed event
// fires it after every write, one given the object's event relies on the
// object. Gestures go to the given capture, else to the own one.
template <class T, class IConstInfo, class CInfo, class V, class S>
class TCaptureValueWrapper
    : public TConstCaptureValueWrapper<T, IConstInfo, CInfo, V>,
      public virtual TICaptureObject<typename TCaptureTraits<IConstInfo>::Value, IConstInfo>
{
    using Base = TConstCaptureValueWrapper<T, IConstInfo, CInfo, V>;

public:
    using Value = typename Base::Value;

    // Getter and setter may be members of any bases of T.
    template <class B, class C>
    TCaptureValueWrapper(T* object, V (B::*getter)() const, void (C::*setter)(S),
                         Core::IEventProvider* changed, Core::ICapture* capture)
        : Base(object, getter, changed, capture),
          m_setter([setter](T& owner, S value) { (owner.*setter)(value); }), m_capture(capture)
    {
    }
    // With a description that starts as a copy of the given one.
    template <class B, class C>
    TCaptureValueWrapper(T* object, V (B::*getter)() const, void (C::*setter)(S),
                         Core::IEventProvider* changed, Core::ICapture* capture,
                         const IConstInfo& description)
        : Base(object, getter, changed, capture, description),
          m_setter([setter](T& owner, S value) { (owner.*setter)(value); }), m_capture(capture)
    {
    }
    // With a copy of the given description under the name given.
    template <class B, class C>
    TCaptureValueWrapper(T* object, V (B::*getter)() const, void (C::*setter)(S),
                         Core::IEventProvider* changed, Core::ICapture* capture,
                         const IConstInfo& description, const char* name)
        : Base(object, getter, changed, capture, description, name),
          m_setter([setter](T& owner, S value) { (owner.*setter)(value); }), m_capture(capture)
    {
    }

    void SetValue(Value value) override
    {
        if (T* object = Base::GetObject())
        {
            if constexpr (std::is_same_v<Value, double>)
            {
                if (const auto converted = CaptureValueFromDouble<S>(value))
                {
                    m_setter(*object, *converted);
                }
            }
            else
            {
                m_setter(*object, value);
            }
        }
        if (Core::CEventProvider* own = Base::GetOwnChangedEvent())
        {
            own->Notify();
        }
    }

    void BeginCapture() override { Capture().BeginCapture(); }
    void EndCapture() override { Capture().EndCapture(); }

    // Parameters: parsed by the description's converter, clamped to its range
    // and written; unreadable text changes nothing. Strings: written.
    void SetValueFromText(const char* text) override
    {
        if constexpr (std::is_same_v<Value, double>)
        {
            const IConstInfo& info = Base::GetInfo();
            double value = 0.0;
            if (!info.GetValueToText().TextToValue(text, value))
            {
                return;
            }
            if (info.GetMin() > value)
            {
                value = info.GetMin();
            }
            if (info.GetMax() < value)
            {
                value = info.GetMax();
            }
            SetValue(value);
        }
        else
        {
            SetValue(text);
        }
    }

private:
    Core::ICapture& Capture() { return m_capture != nullptr ? *m_capture : *Base::GetOwnCapture(); }

    std::function<void(T&, S)> m_setter;
    Core::ICapture* m_capture;
};
} // namespace Orvik::DataModel

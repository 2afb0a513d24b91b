#pragma once

#include "skin/wrappers/TConstCaptureValueSubStructWrapper.h"

#include "datamodel/TICaptureObject.h"

namespace Orvik::DataModel
{
// The writable sub-structure wrapper: a write copies the structure from the
// object, changes the one field through the field setter (with the value
// converted for its type S by CaptureValueFromDouble; a value that converts
// to nothing leaves the field) and hands the copy to the structure setter,
// so the other fields keep what the object held. No range check and no
// comparison: an own value-changed event fires after every write.
template <class T, class IConstInfo, class CInfo, class Struct, class V, class S>
class TCaptureValueSubStructWrapper
    : public TConstCaptureValueSubStructWrapper<T, IConstInfo, CInfo, Struct, V>,
      public virtual TICaptureObject<double, Objects::IConstParamInfo>
{
    using Base = TConstCaptureValueSubStructWrapper<T, IConstInfo, CInfo, Struct, V>;

public:
    using FieldSetter = void (*)(Struct*, S);

    template <class R, class B, class C>
    TCaptureValueSubStructWrapper(T* object, R (B::*getter)() const, void (C::*setter)(const Struct&),
                                  typename Base::FieldGetter field, FieldSetter fieldSetter,
                                  Core::IEventProvider* changed, Core::ICapture* capture)
        : Base(object, getter, field, changed, capture), m_fieldSetter(fieldSetter),
          m_capture(capture != nullptr ? capture : Base::GetOwnCapture())
    {
        if (setter != nullptr)
        {
            m_setter = [setter](T& owner, const Struct& value) { (owner.*setter)(value); };
        }
    }

    void SetValue(double value) override
    {
        if (Base::CanRead() && m_fieldSetter != nullptr && m_setter)
        {
            if (const auto converted = CaptureValueFromDouble<S>(value))
            {
                Struct copy = Base::ReadStruct();
                m_fieldSetter(&copy, *converted);
                m_setter(*Base::GetObject(), copy);
            }
        }
        if (Core::CEventProvider* own = Base::GetOwnChangedEvent())
        {
            own->Notify();
        }
    }

    void BeginCapture() override { m_capture->BeginCapture(); }
    void EndCapture() override { m_capture->EndCapture(); }

    // Parsed by the description's converter, clamped to its range and
    // written; unreadable text changes nothing.
    void SetValueFromText(const char* text) override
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

private:
    FieldSetter m_fieldSetter;
    std::function<void(T&, const Struct&)> m_setter;
    Core::ICapture* m_capture;
};
} // namespace Orvik::DataModel

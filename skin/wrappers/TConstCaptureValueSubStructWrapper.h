#pragma once

#include "skin/parser/skinmodel/CaptureValueConversion.h"

#include "datamodel/CaptureTraits.h"
#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/core/CCapture.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ParamValueText.h"

#include "foundation/core/CEventProvider.h"

#include <functional>
#include <memory>

namespace Orvik::DataModel
{
// Publishes one field of a structure that a getter of an ordinary object
// returns (a coordinate of a point or size, a channel of a colour) as a
// read-only parameter. Every read copies the structure from the object (not
// owned, may be null) and reads the field through the accessor. Value-changed
// event and gesture bracket as for the whole-value wrapper: the given ones,
// else the wrapper's own.
template <class T, class IConstInfo, class CInfo, class Struct, class V>
class TConstCaptureValueSubStructWrapper
    : public virtual TIConstCaptureObject<typename TCaptureTraits<IConstInfo>::Value, IConstInfo>
{
public:
    using Value = typename TCaptureTraits<IConstInfo>::Value;
    using FieldGetter = V (*)(const Struct*);

    // The structure getter may be a const member of any base of T and return
    // the structure by value or by reference.
    template <class R, class B>
    TConstCaptureValueSubStructWrapper(T* object, R (B::*getter)() const, FieldGetter field,
                                       Core::IEventProvider* changed, Core::IConstCapture* capture)
        : m_object(object), m_field(field), m_changed(changed), m_capture(capture)
    {
        if (getter != nullptr)
        {
            m_getter = [getter](const T& owner) -> Struct { return (owner.*getter)(); };
        }
        if (m_changed == nullptr)
        {
            m_ownChanged = std::make_unique<Core::CEventProvider>();
            m_changed = m_ownChanged.get();
        }
        if (m_capture == nullptr)
        {
            m_ownCapture = std::make_unique<Core::CCapture>();
            m_capture = m_ownCapture.get();
        }
    }
    TConstCaptureValueSubStructWrapper(const TConstCaptureValueSubStructWrapper&) = delete;
    TConstCaptureValueSubStructWrapper& operator=(const TConstCaptureValueSubStructWrapper&) = delete;

    // Without an object, accessor or getter, the description's default.
    Value GetValue() const override
    {
        if (m_object == nullptr || m_field == nullptr || !m_getter)
        {
            return m_info.GetDefaultValue();
        }
        const Struct copy = m_getter(*m_object);
        return CaptureValueToDouble(m_field(&copy));
    }

    Core::IEventProvider& GetValueChangedEvent() override { return *m_changed; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_capture->GetBeginCaptureEvent(); }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_capture->GetEndCaptureEvent(); }
    bool IsCaptured() const override { return m_capture->IsCaptured(); }

    const IConstInfo& GetInfo() const override { return m_info; }
    // The description, for the creator to fill.
    CInfo& GetWritableInfo() { return m_info; }

    char* GetValueAsText() const override { return Objects::ParamValueToTextWithUnit(m_info, GetValue()); }

protected:
    T* GetObject() const { return m_object; }
    // The structure as the object holds it now; call only with an object and
    // a getter.
    Struct ReadStruct() const { return m_getter(*m_object); }
    bool CanRead() const { return m_object != nullptr && static_cast<bool>(m_getter); }
    Core::CEventProvider* GetOwnChangedEvent() const { return m_ownChanged.get(); }
    Core::CCapture* GetOwnCapture() const { return m_ownCapture.get(); }

private:
    CInfo m_info;
    T* m_object;
    FieldGetter m_field;
    std::function<Struct(const T&)> m_getter;
    Core::IEventProvider* m_changed;
    Core::IConstCapture* m_capture;
    std::unique_ptr<Core::CEventProvider> m_ownChanged;
    std::unique_ptr<Core::CCapture> m_ownCapture;
};
} // namespace Orvik::DataModel

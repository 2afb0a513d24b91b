#pragma once

#include "skin/parser/skinmodel/CaptureValueConversion.h"

#include "datamodel/CaptureTraits.h"
#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/core/CCapture.h"
#include "datamodel/objects/ParamValueText.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TextUtilities.h"

#include <functional>
#include <memory>
#include <type_traits>

namespace Orvik::DataModel
{
// Publishes one property of an ordinary object (not owned, may be null) as a
// read-only parameter (IConstInfo = IConstParamInfo, value double) or string
// (IConstStringInfo, value const char*). The value is read anew from the
// getter on every GetValue; the wrapper stores none. The value-changed event
// and the gesture bracket are those given at construction (not owned), else
// the wrapper's own; its own bracket is made when first asked for, as most
// wrappers never see a gesture (they are made by the thousand, one per skin
// model companion). Used by one thread at a time.
template <class T, class IConstInfo, class CInfo, class V>
class TConstCaptureValueWrapper
    : public virtual TIConstCaptureObject<typename TCaptureTraits<IConstInfo>::Value, IConstInfo>
{
public:
    using Value = typename TCaptureTraits<IConstInfo>::Value;

    // The getter may be a const member of any base of T.
    template <class B>
    TConstCaptureValueWrapper(T* object, V (B::*getter)() const, Core::IEventProvider* changed,
                              Core::IConstCapture* capture)
        : m_object(object), m_getter([getter](const T& owner) { return (owner.*getter)(); }),
          m_changed(changed), m_capture(capture)
    {
        MakeOwnChangedEventIfNone();
    }
    // With a description that starts as a copy of the given one.
    template <class B>
    TConstCaptureValueWrapper(T* object, V (B::*getter)() const, Core::IEventProvider* changed,
                              Core::IConstCapture* capture, const IConstInfo& description)
        : m_info(description), m_object(object),
          m_getter([getter](const T& owner) { return (owner.*getter)(); }), m_changed(changed),
          m_capture(capture)
    {
        MakeOwnChangedEventIfNone();
    }
    // With a copy of the given description under the name given.
    template <class B>
    TConstCaptureValueWrapper(T* object, V (B::*getter)() const, Core::IEventProvider* changed,
                              Core::IConstCapture* capture, const IConstInfo& description, const char* name)
        : m_info(description, name), m_object(object),
          m_getter([getter](const T& owner) { return (owner.*getter)(); }), m_changed(changed),
          m_capture(capture)
    {
        MakeOwnChangedEventIfNone();
    }
    TConstCaptureValueWrapper(const TConstCaptureValueWrapper&) = delete;
    TConstCaptureValueWrapper& operator=(const TConstCaptureValueWrapper&) = delete;

    // Without an object, the description's default.
    Value GetValue() const override
    {
        if (m_object == nullptr)
        {
            return m_info.GetDefaultValue();
        }
        if constexpr (std::is_same_v<Value, double>)
        {
            return CaptureValueToDouble(m_getter(*m_object));
        }
        else
        {
            return m_getter(*m_object);
        }
    }

    Core::IEventProvider& GetValueChangedEvent() override { return *m_changed; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return Capture().GetBeginCaptureEvent(); }
    Core::IEventProvider& GetEndCaptureEvent() override { return Capture().GetEndCaptureEvent(); }
    bool IsCaptured() const override
    {
        const Core::IConstCapture* capture = m_capture != nullptr ? m_capture : m_ownCapture.get();
        return capture != nullptr && capture->IsCaptured();
    }

    const IConstInfo& GetInfo() const override { return m_info; }
    // The description, for the creator to fill.
    CInfo& GetWritableInfo() { return m_info; }

    // Parameters: the converter's text and the unit; strings: a copy.
    char* GetValueAsText() const override
    {
        if constexpr (std::is_same_v<Value, double>)
        {
            return Objects::ParamValueToTextWithUnit(m_info, GetValue());
        }
        else
        {
            return CoreUtilities::DuplicateString(GetValue());
        }
    }

protected:
    T* GetObject() const { return m_object; }
    // The own value-changed event, or null when one was given.
    Core::CEventProvider* GetOwnChangedEvent() const { return m_ownChanged.get(); }
    // The own gesture bracket, made now if it was not yet, or null when one
    // was given.
    Core::CCapture* GetOwnCapture() const
    {
        if (m_capture != nullptr)
        {
            return nullptr;
        }
        if (m_ownCapture == nullptr)
        {
            m_ownCapture = std::make_unique<Core::CCapture>();
        }
        return m_ownCapture.get();
    }

private:
    void MakeOwnChangedEventIfNone()
    {
        if (m_changed == nullptr)
        {
            m_ownChanged = std::make_unique<Core::CEventProvider>();
            m_changed = m_ownChanged.get();
        }
    }

    Core::IConstCapture& Capture() { return m_capture != nullptr ? *m_capture : *GetOwnCapture(); }

    CInfo m_info;
    T* m_object;
    std::function<V(const T&)> m_getter;
    Core::IEventProvider* m_changed;
    Core::IConstCapture* m_capture;
    std::unique_ptr<Core::CEventProvider> m_ownChanged;
    mutable std::unique_ptr<Core::CCapture> m_ownCapture;
};
} // namespace Orvik::DataModel

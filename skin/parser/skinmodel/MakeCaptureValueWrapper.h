#pragma once

#include "skin/parser/skinmodel/TCaptureValueWrapper.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/objects/CParamInfo.h"

namespace Orvik::DataModel
{
// A new read-only parameter over the object's getter, owned by the caller,
// with a copy of the description.
template <class T, class V, class B>
IConstCaptureParam* MakeConstCaptureValueWrapper(T* object, const Objects::IConstParamInfo& description,
                                                 V (B::*getter)() const, Core::IEventProvider* changed,
                                                 Core::IConstCapture* capture)
{
    auto* wrapper = new TConstCaptureValueWrapper<T, Objects::IConstParamInfo, Objects::CParamInfo, V>(
        object, getter, changed, capture);
    wrapper->GetWritableInfo().Copy(description);
    return wrapper;
}

// A new writable parameter over the object's getter and setter, owned by the
// caller, with a copy of the description.
template <class T, class V, class S, class B, class C>
ICaptureParam* MakeCaptureValueWrapper(T* object, const Objects::IConstParamInfo& description,
                                       V (B::*getter)() const, void (C::*setter)(S),
                                       Core::IEventProvider* changed, Core::ICapture* capture)
{
    auto* wrapper = new TCaptureValueWrapper<T, Objects::IConstParamInfo, Objects::CParamInfo, V, S>(
        object, getter, setter, changed, capture);
    wrapper->GetWritableInfo().Copy(description);
    return wrapper;
}
} // namespace Orvik::DataModel

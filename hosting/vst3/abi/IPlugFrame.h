#pragma once

#include "hosting/vst3/abi/IPlugView.h"

namespace OrvikExt::VST3
{
// The host side of a view: the plug-in asks it for a new size.
class IPlugFrame : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("IPlugFrame");
    virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;

protected:
    ~IPlugFrame() = default;
};
} // namespace OrvikExt::VST3

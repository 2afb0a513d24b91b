/*
 * Declares the plug-in's editor view as the host drives it. The host checks the platform type,
 * passes its frame with setFrame, embeds the view with attached and ends with removed. Sizes
 * travel in both directions as ViewRect edges.
 */
#pragma once

#include "hosting/vst3/abi/FUnknown.h"

#include <cstddef>

namespace OrvikExt::VST3
{
inline constexpr const char* kEditorViewType = "editor";
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

struct ViewRect
{
    int32 left;
    int32 top;
    // An edge, not a width: left 10 and right 810 make a view 800 wide.
    int32 right;
    int32 bottom;
};
static_assert(sizeof(ViewRect) == 16 && alignof(ViewRect) == 4);
static_assert(offsetof(ViewRect, top) == 4 && offsetof(ViewRect, right) == 8 &&
              offsetof(ViewRect, bottom) == 12);

// Forward declared because IPlugFrame.h includes this header; including it here would form a
// cycle.
class IPlugFrame;

class IPlugView : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("IPlugView");
    virtual tresult isPlatformTypeSupported(FIDString type) = 0;
    // For X11EmbedWindowID, parent holds the window id itself and is not an address to read from.
    virtual tresult attached(void* parent, FIDString type) = 0;
    virtual tresult removed() = 0;
    virtual tresult onWheel(float distance) = 0;
    virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult getSize(ViewRect* size) = 0;
    virtual tresult onSize(ViewRect* newSize) = 0;
    virtual tresult onFocus(TBool state) = 0;
    virtual tresult setFrame(IPlugFrame* frame) = 0;
    virtual tresult canResize() = 0;
    virtual tresult checkSizeConstraint(ViewRect* rect) = 0;

protected:
    ~IPlugView() = default;
};
} // namespace OrvikExt::VST3

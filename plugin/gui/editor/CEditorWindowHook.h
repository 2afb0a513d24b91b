#pragma once

#include "plugin/IEditorWindowHook.h"

namespace Orvik::Audio::Plugin
{
// The window layer behind the format wrappers' editors. The first use on a
// thread, while the layer has no back-end, selects the X11 one; without a
// display the layer runs without one and the host's windows are unknown.
class CEditorWindowHook : public IEditorWindowHook
{
public:
    // A hidden top-level window of 10 x 10 titled "Dummy", never realised.
    void* MakeDummyParent() override;
    void DestroyDummyParent(void* window) override;
    // The layer's foreign wrapper of the X window.
    void* WrapHostWindow(std::uint64_t nativeId) override;
    void BeginServicing() override;
    // At most 8 ms of posted work, then painting.
    void Pump() override;
    // Everything posted, then the end of the servicing request.
    void EndServicing() override;

    // The process's hook, as RegisterPluginGUIClasses installs it.
    static CEditorWindowHook& GetInstance();
};
} // namespace Orvik::Audio::Plugin

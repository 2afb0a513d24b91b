#pragma once

#include "foundation/graphics/IConst2DSize.h"

namespace Orvik::Audio::Plugin
{
// A plug-in's editor shown inside a window of the host (GUI thread). The
// size is re-read on Open and Idle; the size-changed event fires when it
// differs from the stored one; Close makes it 0 x 0.
class IPluginEditor : public virtual Graphics::IConst2DSize
{
public:
    // The parent is the native window handle; true on success.
    virtual bool Open(void* parent) = 0;
    virtual void Close() = 0;
    // False when the editor cannot scale.
    virtual bool SetScaleFactor(double factor) = 0;
    virtual void Idle() = 0;
};
} // namespace Orvik::Audio::Plugin

#pragma once

#include "foundation/containers/IConstValueIterator.h"

namespace Orvik::System
{
class IClipboard;
}

namespace Orvik::GUI
{
// Reads data of named formats from a clipboard.
class IClipboardDataReceiver
{
public:
    // The format names it reads; owned by the caller.
    virtual Containers::IConstValueIterator<const char*>* CreateFormatsIterator() = 0;
    virtual bool CanReceive(System::IClipboard* data) = 0;
    virtual bool Receive(System::IClipboard* data) = 0;
    virtual ~IClipboardDataReceiver() = default;
};
} // namespace Orvik::GUI

#pragma once

#include "foundation/containers/IConstValueIterator.h"

namespace Orvik::System
{
class IClipboard;
}

namespace Orvik::GUI
{
// Writes data in named formats into a clipboard, on request.
class IClipboardDataProvider
{
public:
    // The format names it provides; owned by the caller.
    virtual Containers::IConstValueIterator<const char*>* CreateFormatsIterator() = 0;
    virtual bool ProvideData(System::IClipboard* target, const char* format) = 0;
    virtual ~IClipboardDataProvider() = default;
};
} // namespace Orvik::GUI

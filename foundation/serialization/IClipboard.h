#pragma once

#include "foundation/containers/IConstValueIterator.h"
#include "foundation/core/IConstBuffer.h"

namespace Orvik::System
{
// A clipboard: blocks of bytes stored under format names (UTF-8), enumerated
// by name, with a counter that changes whenever the content does. The system
// clipboard implements it, and so does the data of a drag-and-drop operation.
class IClipboard
{
public:
    // Empties the clipboard.
    virtual bool Clear() = 0;
    // Stores a copy of the bytes under the format name beside the formats
    // already there; false for null data or a length of 0 or less.
    virtual bool SetData(const void* data, int length, const char* formatName) = 0;
    virtual bool HasFormat(const char* formatName) = 0;
    virtual unsigned int GetSequenceNumber() = 0;
    // The bytes of a format as a new buffer owned by the caller, or null.
    virtual Core::IConstBuffer* GetData(const char* formatName) = 0;
    // A new iterator over the format names, owned by the caller, or null.
    virtual Containers::IConstValueIterator<const char*>* EnumFormats() = 0;
    virtual ~IClipboard() = default;
};
} // namespace Orvik::System

#pragma once

#include "foundation/serialization/IClipboard.h"

#include <string>
#include <utility>
#include <vector>

namespace Orvik::AppEngine::GUIActions
{
// A clipboard in memory in which data is made ready before it replaces the
// content of another clipboard, so that a copy that fails leaves that one
// as it was.
class CStagedClipboard : public virtual System::IClipboard
{
public:
    bool Clear() override;
    bool SetData(const void* data, int length, const char* formatName) override;
    bool HasFormat(const char* formatName) override;
    unsigned int GetSequenceNumber() override { return m_sequence; }
    Core::IConstBuffer* GetData(const char* formatName) override;
    Containers::IConstValueIterator<const char*>* EnumFormats() override;

    // Empties the target and puts every format there; false when nothing is
    // staged or the target refuses a format.
    bool ReplaceContentOf(System::IClipboard& target) const;

private:
    using Format = std::pair<std::string, std::vector<unsigned char>>;
    const Format* Find(const char* formatName) const;

    std::vector<Format> m_formats;
    unsigned int m_sequence = 0;
};
} // namespace Orvik::AppEngine::GUIActions

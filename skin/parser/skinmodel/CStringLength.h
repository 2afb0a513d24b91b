#pragma once

#include "datamodel/CaptureIdentities.h"

#include <cstring>

namespace Orvik::AppEngine
{
// Reads the length of a string capture (not owned) in bytes of its UTF-8
// text; 0 for a null text.
class CStringLength
{
public:
    explicit CStringLength(DataModel::IConstCaptureString* string) : m_string(string) {}
    int GetLength() const
    {
        const char* text = m_string->GetValue();
        return text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
    }

private:
    DataModel::IConstCaptureString* m_string;
};
} // namespace Orvik::AppEngine

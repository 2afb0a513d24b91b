/*
 * Passes clipboard data through unless it exceeds the limit; a refused block is freed by the
 * unique_ptr.
 */
#include "plugin/gui/presets/CBoundedClipboard.h"

#include <memory>

namespace Orvik::Audio::Plugin
{
Core::IConstBuffer* CBoundedClipboard::GetData(const char* formatName)
{
    std::unique_ptr<Core::IConstBuffer> data(m_clipboard.GetData(formatName));
    return data != nullptr && data->GetSize() > m_limit ? nullptr : data.release();
}
} // namespace Orvik::Audio::Plugin

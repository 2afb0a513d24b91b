/*
 * Handles LOAD_FONT, which needs no closing handler. The file path is resolved against the
 * directory of the skin being parsed, checked against the folders the model allows, and then
 * loaded through the font files kept for the host.
 */
#include "skin/ui/CSkinFontFiles.h"
#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/FontElements.h"

#include "foundation/containers/INamedAttributes.h"
#include "foundation/core/IMessageLog.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "system/CAllowedFolders.h"

#include <memory>
#include <string>
#include <string_view>

namespace Orvik::AppEngine
{
namespace
{
void Log(CSkinUIElementsHandler& handler, int level, const std::string& text)
{
    // Without a log the message is dropped.
    if (Core::IMessageLog* log = handler.GetMessageLog())
        log->Log(level, text.c_str(), 0);
}

bool LoadFont(CSkinUIElementsHandler& handler, Containers::INamedAttributes& attributes)
{
    const std::unique_ptr<char[]> file(
        attributes.GetPathValue("file", handler.GetParser().GetCurrentDirectory()));
    if (file == nullptr)
    {
        Log(handler, Core::IMessageLog::ErrorLevel, "Cannot load font. \"file\" attribute missing.");
        return false;
    }
    const char* ignore = attributes.GetValue("ignore_missing");
    // Only the exact lower-case word counts; "True" or "1" leaves a missing font an error.
    const bool ignoreMissing = ignore != nullptr && std::string_view(ignore) == "true";
    // Fonts are read only from the folders the skin may read; another
    // spelling of the same file is the same reference.
    if (!handler.GetHost().GetModel().GetAllowedFolders().MayRead(file.get()))
    {
        // A refused font gives a warning and success, even without ignore_missing, so the element
        // does not fail.
        Log(handler, Core::IMessageLog::WarningLevel,
            std::string("Font ") + file.get() + " lies outside the folders the skin may read; not loaded.");
        return true;
    }
    const std::string path = System::ResolveRealPath(file.get());
    // Load is tried first in every case; ignore_missing only turns its failure into a silent
    // success.
    if (CSkinFontFiles::For(handler.GetHost()).Load(path) || ignoreMissing)
        return true;
    Log(handler, Core::IMessageLog::ErrorLevel, std::string("Could not load font ") + file.get());
    return false;
}
} // namespace

void RegisterFontElements(CSkinUITagTable& table)
{
    table.SetParseHandlers("LOAD_FONT", &LoadFont, nullptr);
}
} // namespace Orvik::AppEngine

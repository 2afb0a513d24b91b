/*
 * Changes an inherited font entry in place according to an element's attributes. Face, weight,
 * underline, italic and quality are independent of each other: a missing or unknown value leaves
 * the inherited setting alone. The size takes more work, because ApplySize has to read a number,
 * scale it, tell absolute from relative sizes and keep the size mode in step with the description.
 */
#include "skin/ui/FontAttributes.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/core/IMessageLog.h"
#include "graphics/IFontDescription.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace Orvik::AppEngine
{
namespace
{
bool Is(const char* value, const char* text)
{
    // A missing attribute arrives as null and matches nothing, which is what lets the inherited
    // setting stand.
    return value != nullptr && std::strcmp(value, text) == 0;
}

// The integer the text starts with (after blanks and a sign), saturated at
// the 32-bit range; none when it starts with no number.
std::optional<long long> LeadingInteger(const char* text)
{
    if (text == nullptr)
        return std::nullopt;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // strtoll leaves end at the start when it read no digits. Trailing text is allowed, so "12px"
    // gives 12 and "150%" gives 150.
    if (end == text)
        return std::nullopt;
    return std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

// n skin pixels at the scale, half away from zero, saturated at the 32-bit
// range; none for a scale that is not a number.
std::optional<long long> Scaled(long long n, double scale)
{
    // At scale 1.5, 5 becomes 7.5 and rounds to 8, and -5 rounds to -8.
    const double scaled = std::round(static_cast<double>(n) * scale);
    // Has to precede the cast: clamp passes a NaN through, and converting that to an integer is
    // undefined. Infinite results are fine, as clamp brings them into range.
    if (std::isnan(scaled))
        return std::nullopt;
    return static_cast<long long>(
        std::clamp<double>(scaled, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int Saturated(long long value)
{
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void ApplySize(CFontEntry& entry, const Containers::IConstNamedAttributes& attributes, double pixelScale,
               const std::string& elementDescription, Core::IMessageLog* log)
{
    Graphics::IFontDescription& description = *entry.description;
    // Starts from the inherited mode, which an absent or unknown "font_size_mode" keeps.
    int mode = entry.sizeMode;
    const char* modeText = attributes.GetValue("font_size_mode");
    if (Is(modeText, "character"))
        mode = 1;
    else if (Is(modeText, "cell"))
        mode = 0;

    const char* text = attributes.GetValue("font_size");
    std::optional<long long> n = LeadingInteger(text);
    if (!n)
    {
        // text moves along with n, so the sign and percent tests below look at the attribute that
        // supplied the number. It can't be null there, because a null text never yields a number.
        text = attributes.GetValue("font_height");
        n = LeadingInteger(text);
    }
    const std::optional<long long> scaled = n ? Scaled(*n, pixelScale) : std::nullopt;
    if (scaled)
    {
        const long long current = description.GetSize();
        long long size = *scaled;
        bool relative = false;
        if (std::strchr(text, '+') != nullptr || std::strchr(text, '-') != nullptr)
        {
            // The sign is already part of the scaled number, so adding covers both directions: at
            // scale 1.5, "+2" on an inherited 12 gives 12 + 3 = 15, and "-20" gives 12 - 30, which
            // is raised to 0.
            size += current;
            if (size < 1)
                size = 0;
            relative = true;
        }
        else if (std::strchr(text, '%') != nullptr)
        {
            // A percentage uses the number as written, not the scaled one, since the inherited
            // size it applies to is taken as it stands: "150%" of 12 is 18. The division
            // truncates, so "50%" of 15 is 7.
            size = current * *n / 100;
            relative = true;
        }
        // entry.sizeMode still holds the inherited mode here; it is overwritten only at the end,
        // so this comparison must stay before that.
        if (relative && mode != entry.sizeMode && log != nullptr)
        {
            const std::string warning = elementDescription + " font_size=" + text +
                                        ": mixing font size modes may result in unexpected font size";
            log->Log(Core::IMessageLog::WarningLevel, warning.c_str(), 0);
        }
        description.SetSize(Saturated(size), mode);
    }
    // Stored even when no size was given, so a later size on this entry starts from the new mode.
    entry.sizeMode = mode;
}
} // namespace

void ApplyFontAttributes(CFontEntry& entry, const Containers::IConstNamedAttributes& attributes,
                         double pixelScale, const std::string& elementDescription, Core::IMessageLog* log)
{
    // Without a description nothing changes, the size mode included.
    if (entry.description == nullptr)
        return;
    Graphics::IFontDescription& description = *entry.description;
    const char* face = attributes.GetValue("font_face");
    if (face != nullptr && *face != '\0')
        description.SetFaceName(face);

    ApplySize(entry, attributes, pixelScale, elementDescription, log);

    const char* weight = attributes.GetValue("font_weight");
    if (Is(weight, "bold"))
        description.SetWeight(700);
    else if (Is(weight, "normal"))
        description.SetWeight(400);

    const char* decoration = attributes.GetValue("text_decoration");
    if (Is(decoration, "underline"))
        description.SetUnderline(true);
    else if (Is(decoration, "none"))
        description.SetUnderline(false);

    const char* style = attributes.GetValue("font_style");
    if (Is(style, "italic"))
        description.SetItalic(true);
    else if (Is(style, "normal"))
        description.SetItalic(false);

    const char* quality = attributes.GetValue("font_quality");
    static constexpr struct
    {
        const char* name;
        int quality;
    } kQualities[] = {{"default", 0}, {"anti_alias", 1}, {"cleartype", 2}, {"no_anti_alias", 3}};
    for (const auto& row : kQualities)
    {
        if (Is(quality, row.name))
            description.SetQuality(row.quality);
    }
}
} // namespace Orvik::AppEngine

/*
 * Checks how font attributes from a skin change an inherited font. Each case prepares a font
 * description, wraps it in an entry, applies a set of attributes and reads the result from the
 * description. The first two tests use tables and a fresh description per row: one for computing
 * sizes, one for the size mode and its warning. The last test applies three sets in turn to a
 * single description, so each set starts from what the one before left.
 */
#include "skin/ui/FontAttributes.h"

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/core/IMessageLog.h"
#include "graphics/CFontDescription.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace Orvik::AppEngine
{
namespace
{
// Keeps the texts of warnings in the order they come and drops other levels, so an empty list does
// not mean that nothing was logged.
class CWarningRecorder : public Core::IMessageLog
{
public:
    void Log(int level, const char* text, unsigned) override
    {
        if (level == WarningLevel)
            texts.emplace_back(text);
    }
    std::vector<std::string> texts;
};

// The braces at the call sites can thus stand for the attributes of an element, written as name
// and value.
Containers::CNamedAttributes FontAttributeSet(const std::vector<std::pair<const char*, const char*>>& pairs)
{
    Containers::CNamedAttributes attributes;
    for (const auto& [name, value] : pairs)
        attributes.SetAttribute(name, value);
    return attributes;
}
} // namespace

TEST(FontAttributesTest, SizesFollowThePixelScaleAndTheInheritedSize)
{
    // The size is the expected result for a font that starts at 13, whatever the scale.
    struct Row
    {
        std::vector<std::pair<const char*, const char*>> attributes;
        double scale;
        int size;
    };
    // Plain sizes are scaled and rounded: 11 * 1.5 = 16.5 gives 17. A percentage applies to the
    // inherited 13 and drops the fraction: 19.5 gives 19. Only the added part of a relative size
    // is scaled: 13 + 2 * 2 = 17. Results stay between 0 and the largest int, so 13 - 20 gives 0.
    // Text that is no number falls back to font_height or else to the inherited size, and "1e12"
    // is read as 1 because reading stops at the letter. A NaN scale also leaves 13.
    const Row rows[] = {
        {{{"font_size", "12"}}, 1.5, 18},
        {{{"font_size", "11"}}, 1.5, 17},
        {{{"font_size", "150%"}}, 1.0, 19},
        {{{"font_size", "+2"}}, 1.0, 15},
        {{{"font_size", "+2"}}, 2.0, 17},
        {{{"font_size", "-20"}}, 1.0, 0},
        {{{"font_size", "big"}, {"font_height", "9"}}, 1.0, 9},
        {{{"font_size", "big"}}, 1.0, 13},
        {{{"font_size", "1e12"}}, 1.0, 1},
        {{{"font_size", "99999999999"}}, 1.0, 2147483647},
        {{{"font_size", "99999999999"}}, 4.0, 2147483647},
        {{{"font_size", "-99999999999"}}, 1.0, 0},
        {{{"font_size", "12"}}, std::numeric_limits<double>::quiet_NaN(), 13},
    };
    for (const Row& row : rows)
    {
        Graphics::CFontDescription description;
        description.SetSize(13, 1);
        // The entry only points to the description, which is why the result is read from the
        // description afterwards.
        CFontEntry entry{&description, 1};
        ApplyFontAttributes(entry, FontAttributeSet(row.attributes), row.scale, "TEXT", nullptr);
        // The message takes its text from the first attribute, so a row must have at least one,
        // with the size in front.
        EXPECT_EQ(description.GetSize(), row.size) << row.attributes.front().second << " at " << row.scale;
    }
}

TEST(FontAttributesTest, OnlyARelativeSizeInAnotherModeWarns)
{
    struct Row
    {
        const char* size;
        const char* mode;
        bool warns;
        int unit;
    };
    // The inherited size has unit 1. Switching to "cell" gives unit 0, and "+2" or "150%" would
    // then build on a size measured in the other unit, hence the warning. "14" does not depend on
    // the inherited size and switches silently. "character" is the unit already in use, and "Cell"
    // is not recognised because of its capital, so both stay at 1.
    const Row rows[] = {
        {"+2", "cell", true, 0},       {"150%", "cell", true, 0}, {"14", "cell", false, 0},
        {"+2", "character", false, 1}, {"+2", "Cell", false, 1},
    };
    for (const Row& row : rows)
    {
        Graphics::CFontDescription description;
        description.SetSize(13, 1);
        CFontEntry entry{&description, 1};
        CWarningRecorder log;
        ApplyFontAttributes(entry, FontAttributeSet({{"font_size", row.size}, {"font_size_mode", row.mode}}),
                            1.0, "TEXT (line 3)", &log);
        // Has to stop the test on a wrong count, because the next check reads the first text. The
        // element name passed in above is expected at the start of the message.
        ASSERT_EQ(log.texts.size(), row.warns ? 1U : 0U) << row.size << " " << row.mode;
        if (row.warns)
            EXPECT_EQ(log.texts[0], std::string("TEXT (line 3) font_size=") + row.size +
                                        ": mixing font size modes may result in unexpected font size");
        EXPECT_EQ(description.GetSizeUnit(), row.unit) << row.size << " " << row.mode;
        // The mode in the entry and the unit in the description must change together.
        EXPECT_EQ(entry.sizeMode, row.unit) << row.size << " " << row.mode;
    }
}

TEST(FontAttributesTest, StyleAttributesTakeTheirExactWordsOnly)
{
    // Used for all three calls, so a value that survives a call shows that the call ignored the
    // attribute.
    Graphics::CFontDescription description;
    // A normal weight to begin with, so that the step to 700 can only come from "bold".
    description.SetWeight(400);
    CFontEntry entry{&description, 1};
    ApplyFontAttributes(entry,
                        FontAttributeSet({{"font_face", "Serif"},
                                          {"font_weight", "bold"},
                                          {"font_style", "italic"},
                                          {"text_decoration", "underline"},
                                          {"font_quality", "no_anti_alias"}}),
                        1.0, "TEXT", nullptr);
    EXPECT_STREQ(description.GetFaceName(), "Serif");
    EXPECT_EQ(description.GetWeight(), 700);
    EXPECT_TRUE(description.IsItalic());
    EXPECT_TRUE(description.IsUnderline());
    EXPECT_EQ(description.GetQuality(), 3);

    // An empty face and words with the wrong capitals count as not given. The checks after it
    // repeat the earlier values: had "Normal" been accepted, the weight would be 400 here.
    ApplyFontAttributes(entry,
                        FontAttributeSet({{"font_face", ""},
                                          {"font_weight", "Normal"},
                                          {"font_style", "Italic"},
                                          {"text_decoration", "None"},
                                          {"font_quality", "ClearType"}}),
                        1.0, "TEXT", nullptr);
    EXPECT_STREQ(description.GetFaceName(), "Serif");
    EXPECT_EQ(description.GetWeight(), 700);
    EXPECT_TRUE(description.IsItalic());
    EXPECT_TRUE(description.IsUnderline());
    EXPECT_EQ(description.GetQuality(), 3);

    // The same words in lower case do take effect and undo each style, which shows that the
    // capitals alone made the difference in the call before.
    ApplyFontAttributes(entry,
                        FontAttributeSet({{"font_weight", "normal"},
                                          {"font_style", "normal"},
                                          {"text_decoration", "none"},
                                          {"font_quality", "cleartype"}}),
                        1.0, "TEXT", nullptr);
    EXPECT_EQ(description.GetWeight(), 400);
    EXPECT_FALSE(description.IsItalic());
    EXPECT_FALSE(description.IsUnderline());
    EXPECT_EQ(description.GetQuality(), 2);
}
} // namespace Orvik::AppEngine

#include "graphics/CTextDrawer.h"
#include "graphics/TextMeasuring.h"
#include "graphics/TextTransforms.h"
#include "graphics/tests/GraphicsTest.h"

#include "foundation/core/CEventProvider.h"

#include <string>

namespace Orvik::Graphics::Testing
{
namespace
{
class TextValue : public Core::TIConstValue<const char*>
{
public:
    explicit TextValue(std::string text) : m_text(std::move(text)) {}
    const char* GetValue() const override { return m_text.c_str(); }
    Core::IEventProvider& GetValueChangedEvent() override { return m_changed; }
    void Set(const std::string& text)
    {
        m_text = text;
        m_changed.Notify();
    }

private:
    std::string m_text;
    Core::CEventProvider m_changed;
};

bool ValidUTF8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 4;
        if (i + length > text.size())
        {
            return false;
        }
        for (std::size_t j = 1; j < length; ++j)
        {
            if ((static_cast<unsigned char>(text[i + j]) & 0xC0) != 0x80)
            {
                return false;
            }
        }
        i += length;
    }
    return true;
}

TEST(AbbreviateText, DropsSpacesVowelsDoublesAndLettersAndNeverSplitsACodePoint)
{
    struct Case
    {
        const char* text;
        int max;
        bool punctuation;
        const char* expected;
    };
    const Case cases[] = {
        {"Hello World", 8, true, "HllWorld"},
        {"a b c d", 5, true, "abc d"},
        {"Bookkeeper", 6, false, "Bokkpr"},
        {"ABC-DEF", 4, true, "ABCD"},
        {"short", 10, true, "short"},
        {"\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F\xC3\xA9", 6, true, "\xC3\x84\xC3\x96\xC3\x9C"},
        {"\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F\xC3\xA9", 5, true, "\xC3\x84\xC3\x96"},
        {"\xC3\x84rger \xC3\xBC"
         "ber",
         7, true,
         "\xC3\x84r\xC3\xBC"
         "br"},
    };
    for (const Case& c : cases)
    {
        const std::string result = AbbreviateText(c.text, c.max, c.punctuation);
        EXPECT_EQ(result, c.expected) << c.text << " " << c.max;
        EXPECT_TRUE(ValidUTF8(result)) << c.text;
    }
    const std::string mixed = "Stra\xC3\x9F"
                              "e \xE2\x82\xAC"
                              "uro \xF0\x9F\x8E\xB5 Musik";
    for (int max = 0; max <= static_cast<int>(mixed.size()); ++max)
    {
        const std::string result = AbbreviateText(mixed.c_str(), max, true);
        EXPECT_LE(static_cast<int>(result.size()), max) << max;
        EXPECT_TRUE(ValidUTF8(result)) << max;
    }
}

TEST(TextTransforms, CaseMapsEveryCodePointAndKeepsInvalidBytes)
{
    EXPECT_EQ(ToUpperUTF8("stra\xC3\x9F"
                          "e \xC3\xA9\xC3\xA0 abc"),
              "STRA\xC3\x9F"
              "E \xC3\x89\xC3\x80 ABC");
    EXPECT_EQ(ToLowerUTF8("\xC3\x84\xC3\x96\xC3\x9C ABC \xCE\xA3"), "\xC3\xA4\xC3\xB6\xC3\xBC abc \xCF\x83");
    EXPECT_EQ(ToLowerUTF8("A\xFF"
                          "B\xC3"),
              "a\xFF"
              "b\xC3");
    EXPECT_EQ(ToUpperUTF8(nullptr), "");
}

TEST(TextMeasuring, TheTextBoxIsPaddedAndRotated)
{
    CTextLayoutOptions options;
    EXPECT_EQ(ComputeTextBoxSize({0, 0, 10.4, 12.6}, options), Core::C2DSize(13, 16));
    options.angle = 90;
    EXPECT_EQ(ComputeTextBoxSize({0, 0, 10.4, 12.6}, options), Core::C2DSize(16, 13));
}

using TextDrawerTest = GraphicsTest;

TEST_F(TextDrawerTest, AutoSizeFollowsTheText)
{
    TextValue text("Hello");
    CTextDrawer drawer(text, true);
    const Core::C2DSize first = drawer.GetSize();
    EXPECT_GT(first.width, 3);
    EXPECT_GT(first.height, 3);
    text.Set("Hello, wide world");
    EXPECT_GT(drawer.GetSize().width, first.width);
    EXPECT_EQ(drawer.GetSize().height, first.height);
    EXPECT_EQ(drawer.GetPreferredSize(0, nullptr), drawer.GetSize());
}

struct FitCase
{
    const char* name;
    int mode;
    const char* text;
    int width;
    // Ink: none, inside the drawer's width, or wider than it.
    enum
    {
        kNone,
        kInside,
        kWider
    } ink;
};

TEST_F(TextDrawerTest, FitModesShortenATooWideTextWithinTheDrawer)
{
    const std::string accents = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
    const FitCase cases[] = {
        {"none", 0, "Hello wonderful world", 60, FitCase::kWider},
        {"truncate", 1, "Hello wonderful world", 60, FitCase::kInside},
        {"ellipsis", 2, "Hello wonderful world", 60, FitCase::kInside},
        {"abbreviate", 3, "Hello wonderful world", 60, FitCase::kInside},
        {"truncate narrower than a letter", 1, "Wonder", 2, FitCase::kNone},
        {"truncate accents", 1, accents.c_str(), 30, FitCase::kInside},
        {"ellipsis accents", 2, accents.c_str(), 40, FitCase::kInside},
        {"abbreviate accents", 3, accents.c_str(), 30, FitCase::kInside},
    };
    for (const FitCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        UseBitmap(300, 30);
        TextValue text(c.text);
        CTextDrawer drawer(text, false);
        drawer.SetSize({c.width, 30});
        drawer.SetTransparentBackground(true);
        drawer.SetFitMode(c.mode);
        CTextLayoutOptions left;
        left.horizontalAlignment = CTextLayoutOptions::kLeft;
        drawer.SetLayoutOptions(left);
        drawer.Draw(*surface);
        const Geometry::Rectangle<int> ink = Ink();
        switch (c.ink)
        {
        case FitCase::kNone:
            EXPECT_EQ(ink.width, 0);
            break;
        case FitCase::kInside:
            EXPECT_GT(ink.width, 0);
            EXPECT_LE(ink.x + ink.width, c.width + 1);
            break;
        case FitCase::kWider:
            EXPECT_GT(ink.x + ink.width, c.width + 1);
            break;
        }
    }
}

TEST_F(TextDrawerTest, EllipsisLeavesAFittingTextAsItIs)
{
    UseBitmap(300, 30);
    TextValue text("Fits");
    CTextDrawer plain(text, true);
    plain.SetTransparentBackground(true);
    plain.Draw(*surface);
    const Geometry::Rectangle<int> expected = Ink();
    bitmap->Clear();
    surface->MarkDirty();
    CTextDrawer ellipsis(text, true);
    ellipsis.SetTransparentBackground(true);
    ellipsis.SetFitMode(CTextDrawer::kFitEllipsis);
    ellipsis.Draw(*surface);
    EXPECT_EQ(Ink(), expected);
}

TEST_F(TextDrawerTest, AnOpaqueBackgroundRefusesOpacityAndFillsTheDrawer)
{
    UseBitmap(40, 20);
    TextValue text("");
    CTextDrawer drawer(text, false);
    drawer.SetSize({40, 20});
    drawer.SetBackgroundColor({0, 0, 255});
    EXPECT_FALSE(drawer.SetOpacity(0.5));
    drawer.Draw(*surface);
    EXPECT_EQ(Pixel(39, 19), 0xFF0000FFu);
    drawer.SetTransparentBackground(true);
    EXPECT_TRUE(drawer.SetOpacity(0.5));
}
} // namespace
} // namespace Orvik::Graphics::Testing

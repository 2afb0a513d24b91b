/*
 * Tests text from its transformations to the drawn pixels. The plain functions for abbreviation,
 * case and box size are compared with known results and checked for code points cut in two. The
 * drawer is then run in its fit modes, and a slow search that measures one candidate after another
 * serves as the reference for what it must show. This search relies on the surface's current font,
 * so the tests set that font before measuring.
 */
#include "graphics/CTextDrawer.h"
#include "graphics/DefaultFont.h"
#include "graphics/DrawTypes.h"
#include "graphics/IFont.h"
#include "graphics/TextMeasuring.h"
#include "graphics/TextTransforms.h"
#include "graphics/Utf8Boundary.h"
#include "graphics/tests/GraphicsTest.h"

#include "foundation/core/CEventProvider.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvik::Graphics::Testing
{
namespace
{
// A text that can change under a drawer. Set stores the new text before it notifies, so that a
// listener calling GetValue sees it. The pointer from GetValue leads into the stored string and
// should not be kept across a Set.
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

// Looks for characters cut in two. The lead byte gives the length (0xC3 >> 5 is 6, so two bytes;
// 0xE2 >> 4 is 14, so three), and that many bytes must be there, with the later ones of the form
// 10xxxxxx.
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
    // The limit counts bytes. Removal goes on just as far as needed: at 5, "a b c d" loses its
    // first two spaces and keeps the third. The accented letters take two bytes each, so 6 holds
    // three of them, while 5 holds two, because half a letter is not kept.
    const Case cases[] = {
        {"Hello World", 8, true, "HllWorld"},
        {"a b c d", 5, true, "abc d"},
        {"Bookkeeper", 6, false, "Bokkpr"},
        {"ABC-DEF", 4, true, "ABCD"},
        {"a -- b", 1, true, "a"},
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
    // Tries every limit, including those that fall inside the characters of two, three and four
    // bytes.
    for (int max = 0; max <= static_cast<int>(mixed.size()); ++max)
    {
        const std::string result = AbbreviateText(mixed.c_str(), max, true);
        EXPECT_LE(static_cast<int>(result.size()), max) << max;
        EXPECT_TRUE(ValidUTF8(result)) << max;
    }
}

TEST(AbbreviateText, BelowTheSkeletonsLengthAnAbbreviationIsTheSkeletonCut)
{
    const std::string texts[] = {"Stra\xC3\x9F"
                                 "e \xE2\x82\xAC"
                                 "uro \xF0\x9F\x8E\xB5 Musik",
                                 "Output -- level -12.5 dB, wet mix (40 %)", "Bookkeeper  aaa", "NOSPACE"};
    for (const std::string& text : texts)
    {
        for (const bool punctuation : {false, true})
        {
            // The skeleton is what remains before letters are cut from the end. From its length
            // downwards, abbreviating again and cutting the skeleton at a code point boundary must
            // give the same text.
            const std::string skeleton = AbbreviationSkeleton(text.c_str(), punctuation);
            EXPECT_LE(skeleton.size(), text.size()) << text;
            for (std::size_t max = 0; max <= skeleton.size(); ++max)
            {
                EXPECT_EQ(AbbreviateText(text.c_str(), static_cast<int>(max), punctuation),
                          skeleton.substr(0, CodePointBoundary(skeleton.c_str(), max)))
                    << text << " " << max;
            }
        }
    }
}

TEST(TextTransforms, CaseMapsEveryCodePointAndKeepsInvalidBytes)
{
    // The sharp s stays as it is, since mapping goes by single code points and its capital form is
    // two letters.
    EXPECT_EQ(ToUpperUTF8("stra\xC3\x9F"
                          "e \xC3\xA9\xC3\xA0 abc"),
              "STRA\xC3\x9F"
              "E \xC3\x89\xC3\x80 ABC");
    EXPECT_EQ(ToLowerUTF8("\xC3\x84\xC3\x96\xC3\x9C ABC \xCE\xA3"), "\xC3\xA4\xC3\xB6\xC3\xBC abc \xCF\x83");
    // 0xFF cannot occur in UTF-8 and the last 0xC3 lacks its second byte. Both are passed through,
    // and the letters around them are still mapped.
    EXPECT_EQ(ToLowerUTF8("A\xFF"
                          "B\xC3"),
              "a\xFF"
              "b\xC3");
    EXPECT_EQ(ToUpperUTF8(nullptr), "");
}

TEST(TextMeasuring, TheTextBoxIsPaddedAndRotated)
{
    CTextLayoutOptions options;
    // Both sides come out whole and larger than the ink. A quarter turn swaps them, from 13 x 16
    // to 16 x 13.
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
    // Nothing is called on the drawer after this, so the change of text alone must lead to the
    // wider size; one line keeps its height.
    text.Set("Hello, wide world");
    EXPECT_GT(drawer.GetSize().width, first.width);
    EXPECT_EQ(drawer.GetSize().height, first.height);
    EXPECT_EQ(drawer.GetPreferredSize(0, nullptr), drawer.GetSize());
}

// One fit mode with a text, a drawer width and where the ink should end up. The text is a bare
// pointer, so the string behind it must outlive the case.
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
        // The bitmap is far wider than the drawers, so text running past a drawer's edge is still
        // seen.
        UseBitmap(300, 30);
        TextValue text(c.text);
        CTextDrawer drawer(text, false);
        drawer.SetSize({c.width, 30});
        drawer.SetTransparentBackground(true);
        drawer.SetFitMode(c.mode);
        CTextLayoutOptions left;
        // With the text starting at the left, the right end of the ink tells how much of it was
        // shown.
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
            // Allows one pixel for the soft edge of the last letter.
            EXPECT_LE(ink.x + ink.width, c.width + 1);
            break;
        case FitCase::kWider:
            EXPECT_GT(ink.x + ink.width, c.width + 1);
            break;
        }
    }
}

// Measures with the font the surface has at the moment, so the caller must set it first.
double Width(IDrawSurface& surface, const std::string& text)
{
    double width = 0;
    double height = 0;
    surface.GetFont().GetTextSize(text.c_str(), kTextAsTypographicLine, width, height);
    return width;
}

TEST_F(TextDrawerTest, PrefixWidthsEqualEachPrefixMeasuredOnItsOwn)
{
    UseBitmap(4, 4);
    const std::unique_ptr<IFont> font(GetDefaultFont().Clone());
    surface->GetFont().SetFont(font.get());
    const std::string texts[] = {"", "jolly Wave -12.5 dB", " fj\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x8E\xB5 ",
                                 "   "};
    for (const std::string& text : texts)
    {
        // The suffix is measured together with the prefix as one string, because letters that kern
        // make the whole differ from the sum of its parts.
        for (const char* suffix : {"", "...", "j"})
        {
            std::vector<double> widths;
            double whole = -1;
            ASSERT_TRUE(surface->GetFont().GetPrefixWidths(text.c_str(), suffix, widths, whole));
            EXPECT_EQ(whole, Width(*surface, text)) << text;
            std::vector<std::size_t> cuts;
            // A cut may lie before any byte that is not a continuation byte, and at the end. An
            // empty text thus has the single cut 0, and the first width is that of the suffix
            // alone.
            for (std::size_t i = 0; i <= text.size(); ++i)
            {
                if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
                {
                    cuts.push_back(i);
                }
            }
            ASSERT_EQ(widths.size(), cuts.size()) << text;
            for (std::size_t k = 0; k < cuts.size(); ++k)
            {
                EXPECT_EQ(widths[k], Width(*surface, text.substr(0, cuts[k]) + suffix)) << text << " " << k;
            }
        }
    }
    // Starts out filled, to show that a refused text also empties the list.
    std::vector<double> widths{1.0};
    double whole = -1;
    EXPECT_FALSE(surface->GetFont().GetPrefixWidths("bad \xC3", "", widths, whole));
    EXPECT_TRUE(widths.empty());
}

// What each fit mode shows: the candidates shrink one code point (one byte
// of abbreviation) at a time, each measured on its own, and the first that
// fits wins.
std::string ShrinkUntilItFits(IDrawSurface& surface, const std::string& text, int mode, int available)
{
    // The whole text is rounded up and a shortened one to the nearest pixel. With 60 available, a
    // whole text of 60.4 does not fit, but a shortened one of the same width does.
    if (std::ceil(Width(surface, text)) <= available)
    {
        return text;
    }
    const std::string suffix = mode == CTextDrawer::kFitEllipsis ? "..." : "";
    std::string candidate = text;
    // The candidate loses at least one byte in each pass, so the loop ends. If nothing fits it
    // ends empty, and the suffix is returned by itself even when it is too wide.
    while (!candidate.empty())
    {
        if (mode == CTextDrawer::kFitAbbreviate)
        {
            // Abbreviates the full text again with a limit one byte lower, instead of shortening
            // the previous result.
            candidate = AbbreviateText(text.c_str(), static_cast<int>(candidate.size()) - 1, true);
        }
        else
        {
            // One byte less may fall inside the last character; the boundary then moves back to
            // its start, so an accented letter goes as a whole.
            candidate.resize(CodePointBoundary(candidate.c_str(), candidate.size() - 1));
        }
        if (static_cast<int>(Width(surface, candidate + suffix) + 0.5) <= available)
        {
            break;
        }
    }
    return candidate + suffix;
}

TEST_F(TextDrawerTest, AFittedTextIsTheLongestCandidateThatFitsPixelForPixel)
{
    const std::string texts[] = {"Hello wonderful world", "jolly -- level -12.5 dB (wet)",
                                 "Stra\xC3\x9F"
                                 "e \xE2\x82\xAC"
                                 "uro jazz"};
    const std::unique_ptr<IFont> font(GetDefaultFont().Clone());
    // Draws on a cleared bitmap and returns its words. Clearing bypasses the surface, so the
    // surface is marked dirty afterwards, and it is flushed before the words are read. The count
    // of 200 * 20 must match the bitmap set up below.
    const auto draw = [this](CTextDrawer& drawer, int width)
    {
        bitmap->Clear();
        surface->MarkDirty();
        drawer.SetSize({width, 20});
        drawer.SetTransparentBackground(true);
        drawer.Draw(*surface);
        surface->Flush();
        const auto* const words = static_cast<const std::uint32_t*>(bitmap->GetBits());
        return std::vector<std::uint32_t>(words, words + 200 * 20);
    };
    UseBitmap(200, 20);
    for (const std::string& source : texts)
    {
        for (const int mode :
             {CTextDrawer::kFitTruncate, CTextDrawer::kFitEllipsis, CTextDrawer::kFitAbbreviate})
        {
            TextValue text(source);
            CTextDrawer fitted(text, false);
            fitted.SetFitMode(mode);
            // Saving and restoring the state keeps the measuring font from staying on the surface
            // when the drawers use it.
            surface->SaveState();
            surface->GetFont().SetFont(font.get());
            const int full = static_cast<int>(std::ceil(Width(*surface, source)));
            surface->RestoreState();
            std::set<std::string> shown;
            // Starts with no room at all and ends one pixel past the width at which the whole text
            // fits.
            for (int width = 0; width <= full + 1; ++width)
            {
                surface->SaveState();
                surface->GetFont().SetFont(font.get());
                TextValue expected(ShrinkUntilItFits(*surface, source, mode, width));
                surface->RestoreState();
                shown.insert(expected.GetValue());
                // Draws the expected text without a fit mode, so the comparison covers the choice
                // of text as well as its position.
                CTextDrawer plain(expected, false);
                ASSERT_EQ(draw(fitted, width), draw(plain, width))
                    << source << " mode " << mode << " width " << width << " expects " << expected.GetValue();
            }
            // Guards against a hollow pass: more than eight different texts must have been
            // expected, not just the empty and the full one.
            EXPECT_GT(shown.size(), 8u) << source << " mode " << mode;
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
    // The second drawer uses the same bitmap, so the ink of the first has to go before it is
    // measured.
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
    // With an empty text, what is drawn is the background alone.
    TextValue text("");
    CTextDrawer drawer(text, false);
    drawer.SetSize({40, 20});
    drawer.SetBackgroundColor({0, 0, 255});
    // Opacity is refused while the background is opaque and accepted once it is transparent.
    EXPECT_FALSE(drawer.SetOpacity(0.5));
    drawer.Draw(*surface);
    // The last pixel is opaque blue, so the fill reaches the far corner.
    EXPECT_EQ(Pixel(39, 19), 0xFF0000FFu);
    drawer.SetTransparentBackground(true);
    EXPECT_TRUE(drawer.SetOpacity(0.5));
}
} // namespace
} // namespace Orvik::Graphics::Testing

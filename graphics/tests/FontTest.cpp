/*
 * Tests the way from a font description to a native font and back, and the sharing of native
 * fonts. A CSharedFont asks its CFontManager for an entry when GetHandle is called, fonts with
 * equal descriptions get the same entry, and the native font goes with the last one using it. The
 * tests follow this through handles, the manager's entry count and IsFont. The last test measures
 * text and acquires fonts from several threads at once.
 */
#include "windowing/gdi/Font.h"
#include "graphics/CFont.h"
#include "graphics/CFontManager.h"
#include "graphics/CSharedFont.h"
#include "graphics/DefaultFont.h"
#include "graphics/NativeFonts.h"
#include "graphics/TextMeasuring.h"
#include "windowing/core/LogFont.h"
#include "windowing/gdi/CairoBridge.h"
#include "windowing/gdi/GdiObjects.h"
#include "windowing/tests/LayerTestFixture.h"

#include "foundation/core/TCommand.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::Graphics::Testing
{
namespace
{
using FontTest = wl::testing::LayerTest;

bool IsFont(wl::HFONT font)
{
    wl::LOGFONT logFont;
    // GetObject returns 0 for a handle that no longer names an object, which is how the tests see
    // that a native font was deleted.
    return font != nullptr && wl::GetObject(wl::ToObject(font), sizeof(logFont), &logFont) > 0;
}

CFontDescription Description(const char* face, int size, int weight = 400)
{
    CFontDescription description;
    description.SetFaceName(face);
    // Unit 1 is the one read back from a negative LOGFONT height, meaning the height of the
    // characters without the internal leading.
    description.SetSize(size, 1);
    description.SetWeight(weight);
    return description;
}

struct Counter
{
    void Count() { ++count; }
    int count = 0;
};

TEST(FontDescription, SettersNotifyOnlyRealChangesAndTheDefaultsAreTheSystemsChoice)
{
    CFontDescription description;
    EXPECT_STREQ(description.GetFaceName(), "");
    EXPECT_EQ(description.GetSize(), 0);
    EXPECT_EQ(description.GetSizeUnit(), 1);
    EXPECT_EQ(description.GetWeight(), 400);
    EXPECT_EQ(description.GetQuality(), 1);
    Counter counter;
    Core::TCommand<Counter> listener(&counter, &Counter::Count);
    description.GetChangeEvent().Connect(&listener);
    description.SetSize(12, 0);
    // The same size and unit again change nothing, so the count stays at 1. A new unit with the
    // same number, as below, does count.
    description.SetSize(12, 0);
    EXPECT_EQ(counter.count, 1);
    description.SetSize(12, 1);
    EXPECT_EQ(counter.count, 2);
    // Face and weight both differ here, yet the copy notifies once.
    description.CopyFrom(Description("DejaVu Sans", 12, 700));
    EXPECT_EQ(counter.count, 3);
    description.CopyFrom(Description("DejaVu Sans", 12, 700));
    EXPECT_EQ(counter.count, 3);
    // The listener is declared after the description and so destroyed before it; it has to be
    // disconnected while it still exists.
    description.GetChangeEvent().RemoveAllOf(&listener);
}

TEST_F(FontTest, NativeFontsReadBackTheirHeightAsSizeAndUnit)
{
    struct Case
    {
        int height;
        int size;
        int unit;
    };
    // The sign of the height picks the unit: negative heights give 1, positive ones 0. A height of
    // 0, the system's choice, comes back as size 0 in unit 1.
    for (const Case& c : {Case{-13, 13, 1}, Case{16, 16, 0}, Case{0, 0, 1}})
    {
        wl::LOGFONT logFont;
        logFont.lfHeight = c.height;
        logFont.lfQuality = wl::NONANTIALIASED_QUALITY;
        std::strcpy(logFont.lfFaceName, "DejaVu Sans");
        CFont font(wl::CreateFontIndirect(&logFont));
        EXPECT_EQ(font.GetDescription().GetSize(), c.size) << c.height;
        EXPECT_EQ(font.GetDescription().GetSizeUnit(), c.unit) << c.height;
        EXPECT_EQ(font.GetDescription().GetQuality(), 3);
        EXPECT_NE(font.GetHandle(), nullptr);
    }
    CFont font(Description("DejaVu Sans", 12));
    EXPECT_EQ(font.GetCharacterHeight(nullptr), 12);
    // Taking the handle away also resets the description, so the face name is empty again.
    font.SetHandle(nullptr);
    EXPECT_EQ(font.GetHandle(), nullptr);
    EXPECT_STREQ(font.GetDescription().GetFaceName(), "");
}

TEST_F(FontTest, FaceNamesAreCutAt31BytesOnACodePoint)
{
    // 30 ASCII bytes and a two-byte letter: a cut at 31 would split it.
    std::string face(30, 'x');
    face += "\xC3\xA9";
    CFontDescription description = Description(face.c_str(), 12);
    // A LOGFONT face name holds 32 bytes with its terminator. This name has 32 without one, and
    // the cut goes back to byte 30 to keep the letter whole.
    const wl::HFONT font = CreateNativeFont(description);
    ASSERT_NE(font, nullptr);
    CFontDescription back;
    DescribeNativeFont(font, back);
    EXPECT_EQ(std::string(back.GetFaceName()), std::string(30, 'x'));
    wl::DeleteObject(wl::ToObject(font));
}

TEST_F(FontTest, SharedFontsOfOneDescriptionShareOneNativeFontUntilTheLastGoes)
{
    // The manager is declared before the fonts, so it outlives them and they can still give their
    // entries back.
    CFontManager manager;
    auto first = std::make_unique<CSharedFont>(manager, Description("DejaVu Sans", 14));
    auto second = std::make_unique<CSharedFont>(manager, Description("DejaVu Sans", 14));
    const wl::HFONT handle = first->GetHandle();
    EXPECT_TRUE(IsFont(handle));
    EXPECT_EQ(second->GetHandle(), handle);
    EXPECT_EQ(manager.GetCount(), 1u);
    first.reset();
    EXPECT_TRUE(IsFont(handle));
    second.reset();
    EXPECT_EQ(manager.GetCount(), 0u);
    EXPECT_FALSE(IsFont(handle));

    CSharedFont font(manager, Description("DejaVu Sans", 14));
    const wl::HFONT regular = font.GetHandle();
    // Changing the description does not touch the handle already handed out. The next GetHandle
    // acquires the bold entry and releases the regular one.
    font.GetDescription().SetWeight(700);
    const wl::HFONT bold = font.GetHandle();
    EXPECT_NE(bold, regular);
    EXPECT_FALSE(IsFont(regular)) << "the last reference to the regular entry went";
    EXPECT_EQ(manager.GetCount(), 1u);
}

TEST_F(FontTest, AFontChangedBetweenTwoHandlesGivesBackTheEntryItAcquired)
{
    CFontManager manager;
    CSharedFont other(manager, Description("DejaVu Sans", 20));
    const wl::HFONT otherHandle = other.GetHandle();
    {
        CSharedFont font(manager, Description("DejaVu Sans", 10));
        font.GetHandle();
        // The font now describes size 20 but still holds the entry for size 10. Releasing by the
        // current description would take a reference from the other font's entry and leave its own
        // behind.
        font.GetDescription().SetSize(20, 1);
        EXPECT_EQ(manager.GetCount(), 2u);
    }
    // The entry for size 10 went with the font, leaving the one for size 20.
    EXPECT_EQ(manager.GetCount(), 1u);
    EXPECT_TRUE(IsFont(otherHandle)) << "the other font's native font stays";
    double size = 0;
    cairo_font_face_t* const face = wl::CairoFontFace(otherHandle, &size);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(size, 20);
    // The face came with a reference that the caller has to give back.
    cairo_font_face_destroy(face);

    CSharedFont font(manager, Description("DejaVu Sans", 10));
    font.GetHandle();
    font.GetDescription().SetSize(20, 1);
    // Asking again after the change moves the font to the entry that exists for size 20, and the
    // one for size 10 goes.
    EXPECT_EQ(font.GetHandle(), otherHandle);
    EXPECT_EQ(manager.GetCount(), 1u);
}

TEST_F(FontTest, TheDefaultFontIsTheMessageFont)
{
    const IFontDescription& description = GetDefaultFontDescription();
    EXPECT_STREQ(description.GetFaceName(), "DejaVu Sans");
    EXPECT_EQ(description.GetSizeUnit(), 1);
    EXPECT_GT(description.GetSize(), 0);
    EXPECT_TRUE(IsFont(GetDefaultFont().GetHandle()));
}

TEST_F(FontTest, MeasuringAndSharingFontsWorkFromManyThreadsAtOnce)
{
    // Measured before the threads start, so the value they compare with comes from an undisturbed
    // call.
    const Geometry::Rectangle<double> expected = MeasureText("Measured", nullptr, nullptr, 1.0);
    ASSERT_GT(expected.width, 0);
    std::vector<std::thread> threads;
    std::vector<int> mismatches(8, 0);
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back(
            [t, &expected, &mismatches]
            {
                for (int i = 0; i < 20; ++i)
                {
                    // The sizes go round 10, 11 and 12, with a start that depends on the thread.
                    // The threads therefore keep creating, sharing and dropping the same three
                    // entries.
                    CSharedFont font(GetFontManager(), Description("DejaVu Sans", 10 + (i + t) % 3));
                    font.GetHandle();
                    const Geometry::Rectangle<double> box = MeasureText("Measured", nullptr, nullptr, 1.0);
                    // Each thread writes its own element, so the counters need no lock; they are
                    // read after the join.
                    mismatches[t] += box == expected ? 0 : 1;
                    MeasureText("Measured", &font, nullptr, 1.0);
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (const int count : mismatches)
    {
        EXPECT_EQ(count, 0);
    }
}
} // namespace
} // namespace Orvik::Graphics::Testing

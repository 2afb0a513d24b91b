/*
 * Loads skins with strip meters and linear meters into a skin widget and checks their sizes,
 * frames, margins, viewer positions and published values. MeterSkin surrounds the elements with
 * the parameter and knob they bind to; Load passes that text straight in, while LoadFile writes it
 * next to generated pictures so that image names resolve. FindAll then picks the built meters out
 * of the root's children by type. Both load helpers replace the widget, so meters and parameters
 * obtained from an earlier load must not be used after the next.
 */
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "graphics/DIBSections.h"
#include "skin/widgets/CGUIImageParamLinearMeter.h"
#include "skin/widgets/CGUIImageParamMeter.h"
#include "testsupport/CTempFolder.h"

#include <fstream>

namespace Orvik::AppEngine::Testing
{
namespace
{
using DataModel::GUIWidgets::CGUIImageParamLinearMeter;
using DataModel::GUIWidgets::CGUIImageParamMeter;

// A skin with the parameter "gain" (0 to 1, default 0.25), a knob "k"
// whose read-only "k.pushed" a meter can show, and the elements.
std::string MeterSkin(const std::string& elements, const std::string& exposed = "k.pushed")
{
    // The exposed ids form one list separated by semicolons, as in "m.value;l.value". A caller
    // that passes its own list replaces the default, so "k.pushed" is then no longer in it.
    return "<SKIN width=\"300\" height=\"200\"><EXPOSED_OBJECTS object_ids=\"" + exposed +
           "\"/><PARAM id=\"gain\" max=\"1\" default=\"0.25\"/>"
           "<INVISIBLE_PARAM_KNOB id=\"k\" param_id=\"gain\" width=\"40\" height=\"40\"/>" +
           elements + "</SKIN>";
}
} // namespace

class MeterElementsTest : public SkinWidgetTest
{
protected:
    void Load(const std::string& skin, double scale = 1.0)
    {
        // The old widget is destroyed and the message queue emptied before the next one is made,
        // so nothing left over from it is handled during the new load.
        widget.reset();
        wl::headless::Pump();
        widget = std::make_unique<CGUISkinWidget>();
        widget->SetReportBox(&box);
        // A failed assertion leaves just this helper: Attach is skipped, but the calling test goes
        // on.
        ASSERT_TRUE(widget->LoadSkin(skin.c_str(), scale, false)) << skin;
        Attach();
    }
    template <class W> std::vector<W*> FindAll()
    {
        // Looks at the root's direct children and not deeper, and keeps their order, so index 0 is
        // the first matching element in the skin. The pointers are borrowed from the widget.
        std::vector<W*> found;
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            widget->GetLightWidget()->CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            if (auto* typed = dynamic_cast<W*>(children->GetValue()); typed != nullptr)
                found.push_back(typed);
        }
        return found;
    }
    // A skin file next to its pictures, read from the allowed folder.
    void LoadFile(const std::string& elements, double scale = 1.0)
    {
        widget.reset();
        wl::headless::Pump();
        widget = std::make_unique<CGUISkinWidget>();
        widget->SetReportBox(&box);
        System::CAllowedFolders folders;
        folders.AddReadFolder(folder.Path().c_str());
        // The folder has to be allowed before LoadSkinFile, which reads the skin and its pictures
        // from there.
        widget->SetAllowedFolders(folders);
        const std::string path = folder.File("meters.xml");
        std::ofstream(path) << MeterSkin(elements);
        ASSERT_TRUE(widget->LoadSkinFile(path.c_str(), scale)) << elements;
        Attach();
    }
    // A plain rectangle picture of the size.
    void Picture(const std::string& name, int width, int height) const
    {
        std::ofstream(folder.File(name))
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
            << "\"><rect width=\"" << width << "\" height=\"" << height << "\" fill=\"#80ff00\"/></svg>";
    }
    const DataModel::IConstCaptureParam* ConstParam(const char* id)
    {
        // Finds read-only parameters as well as writable ones. Param returns null for a read-only
        // one such as "m.value".
        return widget->GetSkinData().GetModel().GetObjectsDictionary()->GetConstParam(id, false);
    }

    TestSupport::CTempFolder folder;
};

TEST_F(MeterElementsTest, AMeterIsSizedToOneFrameOfItsStrip)
{
    Picture("strip.svg", 10, 60);
    Picture("wide.svg", 60, 10);
    struct Case
    {
        const char* element;
        double scale;
        int width;
        int height;
    };
    // A strip of 10 by 60 with 5 frames gives a meter of 10 by 60 / 5 = 12, and scale 2 doubles
    // that to 20 by 24. With a horizontal strip the width is divided instead: 60 / 5 = 12 by 10. A
    // picture that cannot be found leaves the size at 0 by 0.
    const Case cases[] = {
        {"<IMAGE_PARAM_METER param_id='gain' image='strip.svg' images_count='5'/>", 1.0, 10, 12},
        {"<IMAGE_PARAM_METER param_id='gain' image='strip.svg' images_count='5'/>", 2.0, 20, 24},
        {"<IMAGE_PARAM_METER param_id='gain' image='wide.svg' images_count='5' "
         "image_orientation='horizontal'/>",
         1.0, 12, 10},
        {"<IMAGE_PARAM_METER param_id='gain' image='missing.svg'/>", 1.0, 0, 0},
    };
    for (const Case& c : cases)
    {
        LoadFile(c.element, c.scale);
        const auto meters = FindAll<CGUIImageParamMeter>();
        ASSERT_EQ(meters.size(), 1U) << c.element;
        EXPECT_EQ(meters[0]->GetSize().width, c.width) << c.element;
        EXPECT_EQ(meters[0]->GetSize().height, c.height) << c.element;
    }
}

TEST_F(MeterElementsTest, ALinearMeterWithOnlyAnImageUsesItForEveryPartButTheThumb)
{
    Picture("track.svg", 10, 50);
    LoadFile("<IMAGE_PARAM_LINEAR_METER param_id='gain' image='track.svg'/>");
    const auto linear = FindAll<CGUIImageParamLinearMeter>();
    ASSERT_EQ(linear.size(), 1U);
    auto& graphics = linear[0]->GetMeterGraphics();
    // Both states of the normal and the selected catalog must have an image, although the element
    // names a single picture. Unlike a strip, that picture is not split into frames, so the meter
    // takes its full 10 by 50.
    for (int state : {0, 1})
    {
        EXPECT_NE(graphics.GetTrack().GetNormalCatalog().GetImage(state), nullptr) << state;
        EXPECT_NE(graphics.GetTrack().GetSelectedCatalog().GetImage(state), nullptr) << state;
    }
    EXPECT_EQ(linear[0]->GetSize().width, 10);
    EXPECT_EQ(linear[0]->GetSize().height, 50);
}

TEST_F(MeterElementsTest, EachTagShowsAWritableOrAReadOnlyParameter)
{
    Load(MeterSkin("<IMAGE_PARAM_METER param_id=\"gain\" images_count=\"5\"/>"
                   "<IMAGE_PARAM_METER param_id=\"k.pushed\"/>"
                   "<IMAGE_PARAM_LINEAR_METER param_id=\"gain\"/>"
                   "<IMAGE_PARAM_LINEAR_METER param_id=\"k.pushed\"/>"));
    const auto meters = FindAll<CGUIImageParamMeter>();
    const auto linear = FindAll<CGUIImageParamLinearMeter>();
    ASSERT_EQ(meters.size(), 2U);
    ASSERT_EQ(linear.size(), 2U);
    EXPECT_EQ(meters[0]->GetViewer().GetParam(), ConstParam("gain"));
    EXPECT_EQ(meters[1]->GetViewer().GetParam(), ConstParam("k.pushed"));
    EXPECT_EQ(linear[0]->GetViewer().GetParam(), ConstParam("gain"));
    EXPECT_EQ(linear[1]->GetViewer().GetParam(), ConstParam("k.pushed"));
    // The strip's five frames are the viewer's positions.
    EXPECT_DOUBLE_EQ(meters[0]->GetViewer().GetPosition(), 0.25);
    // Five frames are numbered 0 to 4, so 0.25 * 4 gives frame 1, and the full value 1.0 gives
    // frame 4 below.
    EXPECT_EQ(meters[0]->GetMeterGraphics().GetFrame(), 1);
    Param("gain")->SetValue(1.0);
    EXPECT_DOUBLE_EQ(meters[0]->GetViewer().GetPosition(), 1.0);
    EXPECT_DOUBLE_EQ(linear[0]->GetViewer().GetPosition(), 1.0);
    EXPECT_EQ(meters[0]->GetMeterGraphics().GetFrame(), 4);
    EXPECT_FALSE(meters[0]->IsMouseSensitive());
}

TEST_F(MeterElementsTest, AMissingOrUnknownParameterFailsTheLoadAtLinkTime)
{
    for (const char* element :
         {"<IMAGE_PARAM_METER/>", "<IMAGE_PARAM_LINEAR_METER/>", "<IMAGE_PARAM_METER param_id=\"nothing\"/>",
          "<IMAGE_PARAM_LINEAR_METER param_id=\"nothing\"/>"})
    {
        // Calls LoadSkin directly because the Load helper asserts success, while these loads are
        // expected to fail.
        EXPECT_FALSE(widget->LoadSkin(MeterSkin(element).c_str(), 1.0, false)) << element;
    }
}

TEST_F(MeterElementsTest, AttributesOfEachMeterAndNotOfTheOther)
{
    struct Case
    {
        const char* element;
        double scale;
        int imagesCount;
        bool horizontal;
        int marginBefore;
        int marginAfter;
    };
    // Without images_count a strip meter has 2 frames. The 0 in the linear rows is a filler that
    // is not compared, and so are the orientation and margins of the strip rows. "Horizontal" with
    // a capital is not recognised and leaves the track vertical. At scale 1.5 the margins 3 and 5
    // become 4.5 and 7.5, rounded to 5 and 8.
    const Case cases[] = {
        {"<IMAGE_PARAM_METER param_id=\"gain\"/>", 1.0, 2, false, 0, 0},
        {"<IMAGE_PARAM_METER param_id=\"gain\" images_count=\"31\" orientation=\"horizontal\"/>", 1.0, 31,
         false, 0, 0},
        {"<IMAGE_PARAM_LINEAR_METER param_id=\"gain\" orientation=\"horizontal\" images_count=\"9\"/>", 1.0,
         0, true, 0, 0},
        {"<IMAGE_PARAM_LINEAR_METER param_id=\"gain\" orientation=\"Horizontal\"/>", 1.0, 0, false, 0, 0},
        {"<IMAGE_PARAM_LINEAR_METER param_id=\"gain\" margin_before=\"3\" margin_after=\"5\"/>", 1.5, 0,
         false, 5, 8},
    };
    for (const Case& c : cases)
    {
        Load(MeterSkin(c.element), c.scale);
        const auto meters = FindAll<CGUIImageParamMeter>();
        const auto linear = FindAll<CGUIImageParamLinearMeter>();
        // With exactly one meter in total, an empty meters list means that linear[0] exists; the
        // continue below relies on this.
        ASSERT_EQ(meters.size() + linear.size(), 1U) << c.element;
        if (!meters.empty())
        {
            EXPECT_EQ(meters[0]->GetMeterGraphics().GetImagesCount(), c.imagesCount) << c.element;
            continue;
        }
        const auto& track = linear[0]->GetMeterGraphics().GetTrack();
        EXPECT_EQ(track.GetMarginBefore(), c.marginBefore) << c.element;
        EXPECT_EQ(track.GetMarginAfter(), c.marginAfter) << c.element;
        EXPECT_EQ(track.IsHorizontal(), c.horizontal) << c.element;
    }
}

TEST_F(MeterElementsTest, TheLinearMeterTakesTheSizeOfItsAttributes)
{
    Load(MeterSkin("<IMAGE_PARAM_LINEAR_METER param_id=\"gain\" width=\"20\" height=\"90\"/>"), 2.0);
    const auto linear = FindAll<CGUIImageParamLinearMeter>();
    ASSERT_EQ(linear.size(), 1U);
    EXPECT_EQ(linear[0]->GetSize().width, 40);
    EXPECT_EQ(linear[0]->GetSize().height, 180);
}

TEST_F(MeterElementsTest, ValueIsPublishedReadOnlyAndFollowsTheParameter)
{
    Load(MeterSkin("<IMAGE_PARAM_METER id=\"m\" param_id=\"gain\" images_count=\"5\"/>"
                   "<IMAGE_PARAM_LINEAR_METER id=\"l\" param_id=\"gain\"/>",
                   "m.value;l.value"));
    for (const char* name : {"m.value", "l.value"})
    {
        const DataModel::IConstCaptureParam* value = ConstParam(name);
        ASSERT_NE(value, nullptr) << name;
        // The value can be found as a constant parameter but not as a writable one, so a skin
        // cannot set it through the meter.
        EXPECT_EQ(Param(name), nullptr) << name;
        EXPECT_DOUBLE_EQ(value->GetValue(), 0.25) << name;
        Param("gain")->SetValue(0.75);
        EXPECT_DOUBLE_EQ(value->GetValue(), 0.75) << name;
        // Puts the start value back, since the next name in the loop expects 0.25 again.
        Param("gain")->SetValue(0.25);
    }
}
TEST_F(MeterElementsTest, MetersTakeTheValueDisplaySettings)
{
    Load(MeterSkin("<IMAGE_PARAM_METER param_id=\"gain\" reverse=\"true\" images_count=\"5\"/>"
                   "<IMAGE_PARAM_LINEAR_METER param_id=\"gain\" reverse=\"true\" positions_count=\"11\"/>"));
    const auto meters = FindAll<CGUIImageParamMeter>();
    const auto linear = FindAll<CGUIImageParamLinearMeter>();
    ASSERT_EQ(meters.size(), 1u);
    ASSERT_EQ(linear.size(), 1u);
    EXPECT_TRUE(meters[0]->GetViewer().IsReversed());
    EXPECT_TRUE(linear[0]->GetViewer().IsReversed());
    EXPECT_EQ(linear[0]->GetViewer().GetPositionsCount(), 11);
    // The parameter's 0.25, reversed, is 0.75: the nearest of 11 positions.
    EXPECT_DOUBLE_EQ(linear[0]->GetViewer().GetPosition(), 0.8);
}

TEST_F(MeterElementsTest, HostileCountsMarginsAndSizesAreBounded)
{
    Picture("strip.svg", 10, 60);
    // The values cover the largest int, negative counts and margins, numbers far beyond int and
    // NaN. The checks ask for limits and not for exact results: no negative strip meter size, and
    // a leading margin of at most kMaxBitmapSide.
    LoadFile("<IMAGE_PARAM_METER param_id='gain' images_count='2147483647' image='strip.svg'/>"
             "<IMAGE_PARAM_METER param_id='gain' images_count='-5' image='strip.svg'/>"
             "<IMAGE_PARAM_LINEAR_METER param_id='gain' margin_before='2147483647' margin_after='-1e12' "
             "image='strip.svg' width='1e12' height='NaN'/>");
    for (auto* meter : FindAll<CGUIImageParamMeter>())
    {
        EXPECT_GE(meter->GetSize().width, 0);
        EXPECT_GE(meter->GetSize().height, 0);
    }
    // Changing the value makes the meters work out their position with these extreme settings, and
    // pumping handles the messages that follow from it.
    Param("gain")->SetValue(0.5);
    wl::headless::Pump();
    const auto linear = FindAll<CGUIImageParamLinearMeter>();
    ASSERT_EQ(linear.size(), 1U);
    EXPECT_LE(linear[0]->GetMeterGraphics().GetTrack().GetMarginBefore(), Graphics::kMaxBitmapSide);
}
} // namespace Orvik::AppEngine::Testing

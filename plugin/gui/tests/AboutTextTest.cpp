/*
 * Checks the caption and the full body of the about text against a table of products and skins, so
 * a change to any line, blank line or line order shows up as a failure.
 */
#include "plugin/gui/controller/AboutText.h"

#include "datamodel/objects/CProductInfo.h"

#include <gtest/gtest.h>

namespace Orvik::Audio::Plugin
{
namespace
{
TEST(AboutText, LinesFollowWhatTheProductAndTheSkinGive)
{
    const DataModel::Objects::CProductInfo full("Maker", "Verb", "1.2", "(c) Maker", "");
    const DataModel::Objects::CProductInfo bare("", "Verb", "", "", "");
    const CAboutSkinInfo skin{"Dark", "Ann", "night", "2.0"};
    const CAboutSkinInfo emptySkin{"", "", "", "2.0"};
    struct Row
    {
        const DataModel::Objects::IConstProductInfo* product;
        bool skins;
        const CAboutSkinInfo* skin;
        const char* web;
        const char* caption;
        const char* body;
    };
    const Row rows[] = {
        {&full, true, &skin, "", "About Verb",
         "Verb (v1.2), by Maker\nSkin: Dark\nSkin design: Ann\nSkin comment: night\nSKML engine version: 2.0"
         "\n\nCopyright (c) Maker\n\nPowered by Tarnwell Audio"},
        {&full, true, &emptySkin, "example.org", "About Verb",
         "Verb (v1.2), by Maker\nSKML engine version: 2.0\n\nCopyright (c) Maker\n\nPowered by Tarnwell Audio"
         "\nexample.org"},
        {&bare, false, &skin, "", "About Verb", "Verb\n\nCopyright \n\nPowered by Tarnwell Audio"},
        {nullptr, true, &emptySkin, "", "About This Plug-in",
         "This Plug-in\nSKML engine version: 2.0\n\nPowered by Tarnwell Audio"},
    };
    for (const Row& row : rows)
    {
        // The skin is dereferenced even where skins is false, so each row needs one; the product
        // may be null.
        const CAboutText text = ComposeAboutText(row.product, row.skins, *row.skin, row.web);
        EXPECT_EQ(row.caption, text.caption);
        EXPECT_EQ(row.body, text.body);
    }
}
} // namespace
} // namespace Orvik::Audio::Plugin

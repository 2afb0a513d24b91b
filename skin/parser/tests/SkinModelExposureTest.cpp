/*
 * Checks which names an exposure set admits, what copying does to those names, and how many
 * pattern visits the look-ups cost. Membership and copying are driven by tables: a row fills a
 * fresh set, and IsExposed is then asked about names that must be in it and names that must not.
 * The plain tests cover Clear and a set holding thousands of patterns.
 */
#include "skin/parser/skinmodel/CSkinModelExposure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvik::AppEngine
{
namespace
{
struct MembershipCase
{
    // Becomes the last part of the test name, so gtest needs it unique within the suite and free
    // of spaces and punctuation.
    const char* label;
    // When true, an identifier without wildcards also admits its leading parts:
    // "fx[2].mix.enabled" brings in "fx", "fx[2]" and "fx[2].mix".
    bool prefixExpansion;
    std::vector<const char*> exposed;
    std::vector<const char*> members;
    std::vector<const char*> nonMembers;
};

class SkinModelExposureMembership : public testing::TestWithParam<MembershipCase>
{
};

TEST_P(SkinModelExposureMembership, AnswersAsRecorded)
{
    const MembershipCase& c = GetParam();
    CSkinModelExposure set(c.prefixExpansion);
    for (const char* id : c.exposed)
    {
        set.ExposeObject(id);
    }
    for (const char* id : c.members)
    {
        EXPECT_TRUE(set.IsExposed(id)) << id;
    }
    for (const char* id : c.nonMembers)
    {
        EXPECT_FALSE(set.IsExposed(id)) << id;
    }
}

// Prefixes end at a separator, so "fx[2].mi" stays out although the text matches. An empty or
// starred index stands for every index, while a written one stands for itself: "fx[2].mix.enabled"
// does not admit "fx[5].mix".
INSTANTIATE_TEST_SUITE_P(
    Cases, SkinModelExposureMembership,
    testing::Values(
        MembershipCase{"IndexWildcardFoldsEveryIndex",
                       true,
                       {"bank[*].gain"},
                       {"bank[3].gain", "bank[].gain", "bank[12].gain", "bank"},
                       {"Bank[3].gain", "bank[3].mix"}},
        MembershipCase{"PatternMatchesCaseSensitively",
                       false,
                       {"bank*"},
                       {"bank[3].gain", "bank", "bank.x.y"},
                       {"Bank[3].gain", "ban"}},
        MembershipCase{"QuestionMarkTakesOneCharacter",
                       false,
                       {"fx?.mix"},
                       {"fx1.mix", "fxA.mix"},
                       {"fx.mix", "fx12.mix"}},
        MembershipCase{"CaseMatters", true, {"Bank[].gain"}, {"Bank[7].gain"}, {"bank[3].gain"}},
        MembershipCase{"PrefixExpansionRecordsEveryPrefix",
                       true,
                       {"fx[2].mix.enabled"},
                       {"fx", "fx[2]", "fx[2].mix", "fx[2].mix.enabled"},
                       {"fx[5].mix", "fx[2].mi", "mix"}},
        MembershipCase{"WithoutExpansionOnlyTheWhole", false, {"a.b"}, {"a.b"}, {"a", "a.b.c"}},
        MembershipCase{"StarAdmitsEverything", true, {"*"}, {"anything", "x[3].y", ""}, {}},
        MembershipCase{
            "NestedIndexesFold", true, {"a[].b[].c"}, {"a[3].b[12].c", "a[0].b[0]"}, {"a[3].b[12].d"}},
        MembershipCase{"EmptySetAdmitsNothing", true, {}, {}, {"gain", ""}}),
    [](const testing::TestParamInfo<MembershipCase>& info) { return info.param.label; });

// "gain" is a member only through expansion of "gain.min", and "fx1" only through the pattern, so
// a Clear that forgot either kind would show here.
TEST(SkinModelExposure, ClearEmptiesIdentifiersAndPatterns)
{
    CSkinModelExposure set(true);
    set.ExposeObject("gain.min");
    set.ExposeObject("fx*");
    set.Clear();
    EXPECT_FALSE(set.IsExposed("gain"));
    EXPECT_FALSE(set.IsExposed("fx1"));
}

// A row copies the same three exposures into an empty target, replacing prefix with newPrefix on
// the way.
struct CopyCase
{
    const char* label;
    const char* prefix;
    const char* newPrefix;
    std::vector<const char*> members;
    std::vector<const char*> nonMembers;
};

class SkinModelExposureCopy : public testing::TestWithParam<CopyCase>
{
};

TEST_P(SkinModelExposureCopy, RenamesThePrefix)
{
    const CopyCase& c = GetParam();
    CSkinModelExposure source(false);
    source.ExposeObject("item.gain");
    source.ExposeObject("other.gain");
    source.ExposeObject("item.fx*");
    CSkinModelExposure target(false);
    source.CopyExposures(target, c.prefix, c.newPrefix);
    for (const char* id : c.members)
    {
        EXPECT_TRUE(target.IsExposed(id)) << id;
    }
    for (const char* id : c.nonMembers)
    {
        EXPECT_FALSE(target.IsExposed(id)) << id;
    }
}

// With "item" and "bank[3]", "item.fx*" arrives as "bank[3].fx*" and so admits "bank[3].fx1". An
// empty new prefix takes the dot away too, giving "gain" and not ".gain". Names outside the
// prefix, such as "other.gain", are copied as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkinModelExposureCopy,
    testing::Values(
        CopyCase{
            "NewPrefix", "item", "bank[3]", {"bank[3].gain", "other.gain", "bank[3].fx1"}, {"item.gain"}},
        CopyCase{"NoNewPrefixDropsPrefixAndDot", "item", "", {"gain", "other.gain", "fx2"}, {"item.gain"}},
        CopyCase{"NoPrefixCopiesUnchanged", "", "x", {"item.gain", "other.gain", "item.fx3"}, {"x.gain"}}),
    [](const testing::TestParamInfo<CopyCase>& info) { return info.param.label; });
// A pattern per collection item (20,000 of them) and patterns without a
// literal prefix: each look-up matches the name against the patterns whose
// prefix it starts with, not against all of them (about 4e8 matches for
// 20,000 look-ups otherwise).
TEST(SkinModelExposurePatterns, ANameMeetsOnlyThePatternsOfItsPrefixes)
{
    constexpr int kItems = 20000;
    CSkinModelExposure set(false);
    for (int i = 0; i < kItems; ++i)
    {
        set.ExposeObject(("c[" + std::to_string(i) + "].*").c_str());
    }
    set.ExposeObject("*.gain");
    set.ExposeObject("d?x");
    for (int i = 0; i < kItems; ++i)
    {
        const std::string item = "c[" + std::to_string(i) + "]";
        // ASSERT ends the test at the first wrong item instead of printing thousands of failures.
        ASSERT_TRUE(set.IsExposed((item + ".p").c_str())) << item;
        // Without the dot, "c[7]p" shares the text "c[7]" with the pattern "c[7].*" but must not
        // match it.
        ASSERT_FALSE(set.IsExposed((item + "p").c_str())) << item;
    }
    EXPECT_TRUE(set.IsExposed("out.gain"));
    EXPECT_TRUE(set.IsExposed("dax"));
    EXPECT_FALSE(set.IsExposed("dx"));
    EXPECT_FALSE(set.IsExposed("c[20000]"));
    // The loop makes two look-ups per item, so the bound of 160,000 visits leaves about four for
    // each of its 40,000 look-ups.
    EXPECT_LE(set.GetVisits(), std::size_t{8} * kItems);
}

} // namespace
} // namespace Orvik::AppEngine

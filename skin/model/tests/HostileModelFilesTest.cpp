/*
 * Checks that oversized, repeated or malformed model input ends in a definite result: a counted
 * error, an unchanged default or a refused file. Most tests load a small text and then look at the
 * log and at the objects that remain. The last group writes a real file and asks the factory to
 * read it as model text.
 */
#include "skin/model/tests/SkinModelFactoryTestSupport.h"

#include "skin/model/LoadTextFile.h"

#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
// Every element has the same id and is marked persistent, so that it is wanted although nothing
// refers to it.
std::string RepeatedParams(int count)
{
    std::string text = "<MODEL>";
    for (int i = 0; i < count; ++i)
    {
        text += "<PARAM id=\"x\" persistent=\"1\" max=\"1\"/>\n";
    }
    return text + "</MODEL>";
}

// Even two equal ids fail the load, so the baseline expects failure as well. The object count must
// match that baseline however many repeats follow. Each repeat after the first logs one message,
// 99999 in all, and the failure itself is reported once.
TEST_F(SkinModelFactoryTest, OneHundredThousandParamsOfOneIdentifierKeepOneObject)
{
    ASSERT_FALSE(Load(RepeatedParams(2), true));
    const int objectsOfOne = ObjectCount();
    model.ClearAll();
    log.entries.clear();
    MakeFactory(nullptr);
    constexpr int kCount = 100000;
    EXPECT_FALSE(Load(RepeatedParams(kCount), true));
    EXPECT_TRUE(Exists("x"));
    EXPECT_EQ(ObjectCount(), objectsOfOne);
    EXPECT_EQ(Count("'x' : this object identifier already exists, use another identifier."), kCount - 1);
    EXPECT_EQ(Count("Fatal error: model parsing failed"), 1);
}

// 1e400 is beyond the largest double, about 1.8e308. The minimum stays at 0 while the valid
// maximum of 2 is still applied, and no error is logged.
TEST_F(SkinModelFactoryTest, AnOverflowingMinimumKeepsTheRangeAndTheLoadSucceeds)
{
    ASSERT_TRUE(Load(R"(<MODEL><PARAM id="p" persistent="1" min="1e400" max="2"/></MODEL>)", true))
        << log.All();
    ASSERT_NE(Param("p"), nullptr);
    EXPECT_EQ(Param("p")->GetInfo().GetMin(), 0.0);
    EXPECT_EQ(Param("p")->GetInfo().GetMax(), 2.0);
    EXPECT_EQ(log.Count(kError), 0);
}

// Parameters, strings and properties share one set of identifiers. The first element keeps the
// name, and the two later ones each log an error.
TEST_F(SkinModelFactoryTest, TheStringAndPropertyOfATakenIdentifierFail)
{
    EXPECT_FALSE(Load(R"(<MODEL><PARAM id="a" persistent="1"/><STRING id="a" persistent="1"/>
                       <PROPERTY id="a" persistent="1"/></MODEL>)",
                      true));
    EXPECT_EQ(Count("'a' : this object identifier already exists, use another identifier."), 2);
    EXPECT_NE(Param("a"), nullptr);
}

// An absent id and an empty one count the same. All three messages come from one load, so the
// first error does not end the parsing.
TEST_F(SkinModelFactoryTest, ElementsWithoutIdentifierFail)
{
    EXPECT_FALSE(Load(R"(<MODEL><PARAM/><STRING id=""/><PROPERTY/></MODEL>)", false));
    EXPECT_TRUE(log.Has(kError, "Cannot create parameter, id field is empty."));
    EXPECT_TRUE(log.Has(kError, "Cannot create string, id field is empty."));
    EXPECT_TRUE(log.Has(kError, "Cannot create property, id field is empty."));
}

// The flag inside chooses between the fixture's own folder and a separate temporary one.
struct ScriptFileCase
{
    const char* name;
    std::size_t bytes;
    bool inside;
};

class HostileScriptFileTest : public SkinModelFactoryTest,
                              public ::testing::WithParamInterface<ScriptFileCase>
{
};

TEST_P(HostileScriptFileTest, IsRefusedWithTheLoadMessageAndNothingRead)
{
    TestSupport::CTempFolder outside;
    const std::string path = GetParam().inside ? folder.File("big.as") : outside.File("big.as");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the factory opens it.
    std::ofstream(path, std::ios::binary) << std::string(GetParam().bytes, 's');
    ASSERT_TRUE(Load("<MODEL/>", true));
    std::unique_ptr<char[]> buffer;
    EXPECT_FALSE(factory->LoadModelTextFile(path.c_str(), buffer));
    // A refused file must leave the caller's buffer null, not partly filled.
    EXPECT_EQ(buffer, nullptr);
    EXPECT_TRUE(log.Has(kError, "Failed to load file '" + path + "'")) << log.All();
}

// Each row breaks one rule only: the first file is in an allowed folder but is 5242880 bytes long,
// the second is just 16 bytes but lies elsewhere.
INSTANTIATE_TEST_SUITE_P(Files, HostileScriptFileTest,
                         ::testing::Values(ScriptFileCase{"FiveMebibytes", 5u << 20, true},
                                           ScriptFileCase{"OutsideTheFolders", 16, false}),
                         [](const ::testing::TestParamInfo<ScriptFileCase>& info)
                         { return info.param.name; });
} // namespace
} // namespace Orvik::AppEngine::Testing

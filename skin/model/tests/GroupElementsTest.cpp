/*
 * Checks how a GROUP element gathers objects under names or aliases, how persistence lists mark
 * objects, and how the text matched by a wildcard is carried into a replacement. Each group test
 * loads a model and compares the set of names the group reports. A group that is neither exposed
 * nor persistent nor referenced is not built, so the others set one of those attributes. Groups
 * with patterns go on following the model after the load.
 */
#include "skin/model/tests/RuntimeElementsTestSupport.h"

#include "skin/model/SubstituteWildcards.h"

#include "datamodel/IObjectsGroup.h"
#include "datamodel/objects/CCaptureParam.h"
#include "foundation/runtime/CDynamicObject.h"
#include "foundation/runtime/IConstDynamicObjectsDictionary.h"

#include <set>

namespace Orvik::AppEngine::Testing
{
namespace
{
class GroupElementTest : public RuntimeElementsTest
{
protected:
    // Returns the names as a set, so order is not compared. A missing group gives the same empty
    // set as an empty group, so an expectation should name at least one member.
    std::set<std::string> Members(const char* id) const
    {
        std::set<std::string> names;
        DataModel::IObjectsGroup* group = Find<DataModel::IObjectsGroup>(id);
        if (group == nullptr)
        {
            return names;
        }
        // The iterator returned by GetNames is owned here and freed on each way out.
        std::unique_ptr<Containers::IConstValueIterator<const char*>> iterator(
            group->GetObjects().GetNames());
        for (iterator->Reset(); !iterator->IsDone(); iterator->Next())
        {
            names.insert(iterator->GetValue());
        }
        return names;
    }
};

// Aliases are matched by position: a becomes x, b becomes y, and c, having none, keeps its own
// name.
TEST_F(GroupElementTest, AliasesNameTheFirstMembers)
{
    ASSERT_TRUE(LoadModel("<PARAM id='a'/><PARAM id='b'/><PARAM id='c'/>"
                          "<GROUP id='g' object_ids='a;b;c' object_aliases='x;y' exposed='1'/>"));
    EXPECT_EQ(Members("g"), (std::set<std::string>{"x", "y", "c"}));
}

// The empty entry still takes its place in the list, so z goes to c and does not slide forward to
// b.
TEST_F(GroupElementTest, EmptyAliasIsReportedAndTheMemberKeepsItsName)
{
    EXPECT_FALSE(LoadModel("<PARAM id='a'/><PARAM id='b'/><PARAM id='c'/>"
                           "<GROUP id='g' object_ids='a;b;c' object_aliases='x;;z' persistent='1'/>"));
    EXPECT_EQ(Count("Cannot create group with empty alias."), 1);
    EXPECT_EQ(Members("g"), (std::set<std::string>{"x", "b", "z"}));
}

// A persistent member does not cause its group to be built. The missing id is reported even though
// that group would not be built either.
TEST_F(GroupElementTest, UnreferencedGroupIsNotBuilt)
{
    EXPECT_TRUE(LoadModel("<PARAM id='a' persistent='1'/><GROUP id='g' object_ids='a'/>"));
    EXPECT_FALSE(Exists("g"));
    EXPECT_FALSE(LoadModel("<GROUP object_ids='a'/>"));
    EXPECT_EQ(Count("Cannot create group, id field is empty."), 1);
}

// The text the star matches is put into the alias, so band1.gain gives gain_1, while other matches
// nothing. Objects registered or removed after the load join or leave the group without a new
// load.
TEST_F(GroupElementTest, PatternsFollowTheModel)
{
    ASSERT_TRUE(LoadModel("<PARAM id='band1.gain'/><PARAM id='band2.gain'/><PARAM id='other'/>"
                          "<GROUP id='g' object_ids='band*.gain' object_aliases='gain_*' exposed='1'/>"));
    EXPECT_EQ(Members("g"), (std::set<std::string>{"gain_1", "gain_2"}));

    ASSERT_TRUE(model.RegisterObject(
        "band7.gain", static_cast<DataModel::ICaptureParam*>(new DataModel::Objects::CCaptureParam()),
        nullptr, 1));
    EXPECT_EQ(Members("g"), (std::set<std::string>{"gain_1", "gain_2", "gain_7"}));
    model.RemoveObject("band1.gain");
    EXPECT_EQ(Members("g"), (std::set<std::string>{"gain_2", "gain_7"}));
}

// Unlike a pattern, a plain name must exist. Its absence fails the load but does not cost the
// group its other members.
TEST_F(GroupElementTest, MissingPlainMemberFailsTheLinkAndKeepsTheOthers)
{
    EXPECT_FALSE(LoadModel("<PARAM id='a'/><GROUP id='g' object_ids='a;gone' exposed='1'/>"));
    EXPECT_TRUE(log.Has(Core::IMessageLog::ErrorLevel, "gone: Unknown identifier (object does not exist)."));
    EXPECT_EQ(Members("g"), std::set<std::string>{"a"});
}

// The pattern list[*].x finds list[0].x, so the brackets count as ordinary characters. Listing b
// under object_ids of PERSISTENT_OBJECTS gets it built but not made persistent, while the same
// attribute of PERSISTENT_PARAMS does mark c.
TEST_F(GroupElementTest, PersistenceListsMarkTheirObjects)
{
    ASSERT_TRUE(LoadModel("<PARAM id='a'/><PARAM id='b'/><PARAM id='c'/><PARAM id='list[0].x'/>"
                          "<PERSISTENT_OBJECTS param_ids='a;list[*].x' object_ids='b'/>"
                          "<PERSISTENT_PARAMS object_ids='c'/>"));
    const IConstAppObjectsDictionary* persistent = model.GetPersistentObjectsDictionary();
    EXPECT_NE(persistent->Find("a"), nullptr);
    EXPECT_NE(persistent->Find("list[0].x"), nullptr);
    EXPECT_NE(persistent->Find("c"), nullptr);
    EXPECT_EQ(persistent->Find("b"), nullptr);
    EXPECT_TRUE(Exists("b"));
}

struct CSubstitutionCase
{
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* expected;
};

// Stars are filled in order, and an earlier one takes the shortest text that fits: "a.b.c" against
// "*.*" splits into "a" and "b.c", giving "a-b.c". A star in the replacement with no partner in
// the pattern becomes empty, so "one" gives "one_".
TEST(SubstituteWildcardsTest, FillsTheReplacementFromTheMatchedText)
{
    const CSubstitutionCase cases[] = {
        {"band1.gain", "band*.gain", "gain_*", "gain_1"},
        {"a.b.c", "*.*", "*-*", "a-b.c"},
        {"list[3].x", "list[*].*", "*:*", "3:x"},
        {"abc", "abc", "abc", "abc"},
        {"prefix_rest", "prefix_*", "*", "rest"},
        {"xyz", "*", "", ""},
        {"one", "*", "*_*", "one_"},
    };
    for (const CSubstitutionCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SubstituteWildcards(c.text, c.pattern, c.replacement), c.expected);
    }
}
} // namespace
} // namespace Orvik::AppEngine::Testing

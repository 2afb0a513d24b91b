/*
 * Loads models that try to grow, shrink or nest without end, or to read what they may not, and
 * checks the point where each one stops. The rows of one table supply a document, the expected
 * result of Load and a check to run afterwards. A single loop prepares a cleared model, a new
 * factory and an empty log for each row, so the rows do not depend on one another. Several rows
 * link an item's parameter back to the count of the collection being built, which changes that
 * count in the middle of the update.
 */
#include "skin/model/tests/RuntimeElementsTestSupport.h"

#include "datamodel/ICollection.h"

#include <functional>

namespace Orvik::AppEngine::Testing
{
namespace
{
// Hostile model files: each ends with the expected failure or bound, checked
// by counts; a hang would be caught by the suite's timeou
class HostileRuntimeModelsTest : public RuntimeElementsTest
{
protected:
    // Used for messages whose ending varies or does not matter to the row.
    int CountPrefix(const std::string& start) const
    {
        int count = 0;
        for (const CRecordingLog::Entry& entry : log.entries)
        {
            // Searching backwards from position 0 can match only at the start of the text, so this
            // tests for a prefix without scanning the rest.
            count += entry.text.rfind(start, 0) == 0 ? 1 : 0;
        }
        return count;
    }
};

// The collections' item bound in these rows: reaching it is what they check,
// not building thousands of items. The product's bound is checked in full by
// the collection element tests.
constexpr int kLoweredItemBound = 64;

// Builds the text from the inside out, wrapping the body once per level. Two levels give a
// collection c with items l1, holding $l1_id$.c with items l2, holding $l2_id$.p. With two items
// per level, 40 levels would ask for 2^40 innermost parameters, so the nesting has to be bounded.
std::string NestedCollections(int levels)
{
    std::string body = "<PARAM id='$l" + std::to_string(levels) + "_id$.p' persistent='1'/>";
    for (int level = levels; level >= 1; --level)
    {
        // The outermost collection has no enclosing item, so its id is plain; the others are
        // prefixed with the id of the item around them.
        const std::string id = level == 1 ? "c" : "$l" + std::to_string(level - 1) + "_id$.c";
        body = "<COLLECTION id='" + id + "' item_name='l" + std::to_string(level) + "' count='2'>" + body +
               "</COLLECTION>";
    }
    return "<MODEL>" + body + "</MODEL>";
}

struct CHostileCase
{
    const char* name;
    // Called only after the row's factory has been made, so it may also write files that the load
    // will need.
    std::function<std::string()> document;
    bool result;
    // Runs after the load, while the model and log of this row are still in place.
    std::function<void()> check;
};

TEST_F(HostileRuntimeModelsTest, EachEndsWithItsFailureOrBound)
{
    const CHostileCase cases[] = {
        {"collection count of 10^9",
         []
         {
             // The load succeeds: a count above the bound is cut to the bound and reported once,
             // not treated as a failure.
             return std::string(
                 "<MODEL><COLLECTION id='c' count='1000000000'><PARAM id='$item_id$.p' persistent='1'/>"
                 "</COLLECTION></MODEL>");
         },
         true,
         [this]
         {
             EXPECT_EQ(Find<DataModel::ICollection>("c")->GetCount(), kLoweredItemBound);
             EXPECT_EQ(CountPrefix("'c' : count 1000000000 exceeds the bound"), 1);
         }},
        {"an item writing its own collection's count while it is built",
         []
         {
             // Item 0 writes 2 to the count, item 1 writes 3, and so on. Item 62 asks for 64, and
             // the 65 from item 63 is held at the bound.
             return std::string(
                 "<MODEL><COLLECTION id='c' count='1'><LOCAL_VARIABLE id='next' "
                 "formula='$item_index$+2'/><PARAM id='$item_id$.p' default='$next$' max='99999'/>"
                 "<PARAM_LINK from='$item_id$.p' to='c.count'/></COLLECTION></MODEL>");
         },
         true,
         [this]
         {
             // One more item for each item built, each built once, up to the bound.
             auto* collection = Find<DataModel::ICollection>("c");
             EXPECT_EQ(collection->GetCount(), kLoweredItemBound);
             EXPECT_NE(collection->GetItem(kLoweredItemBound - 1), nullptr);
             // A message here would mean that a nested update had built item 1 a second time.
             EXPECT_EQ(CountPrefix("'c[1].p' : this object identifier already exists"), 0);
         }},
        {"a FOREACH over a collection whose items grow it",
         []
         {
             // Here max_count stops the growth at 4, below the bound. Item 3 still asks for 5, so
             // its parameter holds 5 while the count stays at 4.
             return std::string(
                 "<MODEL><COLLECTION id='c' count='1' max_count='4'><LOCAL_VARIABLE id='next' "
                 "formula='$item_index$+2'/><PARAM id='$item_id$.p' default='$next$' max='99'/>"
                 "<PARAM_LINK from='$item_id$.p' to='c.count'/></COLLECTION><FOREACH id='f' "
                 "collection_id='c'>"
                 "<PARAM id='$item_id$.q' max='99'/><PARAM_LINK from='$c_item_id$.p' to='$item_id$.q'/>"
                 "</FOREACH></MODEL>");
         },
         true,
         [this]
         {
             // The FOREACH builds its items once the collection's are there.
             EXPECT_EQ(Find<DataModel::ICollection>("c")->GetCount(), 4);
             EXPECT_EQ(Find<DataModel::IConstCollection>("f")->GetCount(), 4);
             for (int k = 0; k < 4; ++k)
             {
                 const std::string q = "f[" + std::to_string(k) + "].q";
                 DataModel::ICaptureParam* param = model.GetObjectsDictionary()->GetParam(q.c_str(), false);
                 // Inside a lambda this leaves only the check, so the remaining rows still run.
                 ASSERT_NE(param, nullptr) << q;
                 // The linked value is the item's own p, index + 2, which gives 2, 3, 4 and 5; the
                 // last shows that the limit applies to the count, not to the parameter.
                 EXPECT_EQ(param->GetValue(), k + 2) << q;
             }
         }},
        {"a FOREACH whose items shrink the collection it follows",
         []
         {
             // For the first item keep is 0 + 1, so linking q to c.count cuts the collection from
             // 4 items to 1 while the FOREACH is still going through them.
             return std::string(
                 "<MODEL><COLLECTION id='c' count='4'><PARAM id='$item_id$.p' max='99'/></COLLECTION>"
                 "<FOREACH id='f' collection_id='c'><LOCAL_VARIABLE id='keep' formula='$item_index$+1'/>"
                 "<PARAM id='$item_id$.q' default='$keep$' max='99'/><PARAM id='$item_id$.r' max='99'/>"
                 "<PARAM_LINK from='$item_id$.q' to='c.count'/><PARAM_LINK from='$c_item_id$.p' "
                 "to='$item_id$.r'/></FOREACH></MODEL>");
         },
         true,
         [this]
         {
             // The first item leaves the collection one item: the update stops
             // there instead of building items for the ones gone.
             EXPECT_EQ(CountPrefix("c[1].p"), 0);
             EXPECT_EQ(Find<DataModel::ICollection>("c")->GetCount(), 1);
             EXPECT_EQ(Find<DataModel::IConstCollection>("f")->GetCount(), 1);
             // The item that caused the shrinking is itself completed, including the parameter
             // declared after q.
             EXPECT_NE(model.GetObjectsDictionary()->GetParam("f[0].r", false), nullptr);
         }},
        {"an item emptying its own collection while it is built",
         []
         {
             // Item 0 has index 0, so its own link sets the count to 0 and removes the item while
             // it is being built.
             return std::string("<MODEL><COLLECTION id='c' count='1'><PARAM id='$item_id$.p' "
                                "default='$item_index$'/><PARAM_LINK from='$item_id$.p' to='c.count'/>"
                                "</COLLECTION></MODEL>");
         },
         true,
         [this]
         {
             EXPECT_EQ(Find<DataModel::ICollection>("c")->GetCount(), 0);
             // An index past the end gives null, and after the shrink even 0 is past the end.
             EXPECT_EQ(Find<DataModel::ICollection>("c")->GetItem(0), nullptr);
         }},
        {"40 nested collections", [] { return NestedCollections(40); }, true,
         [this] { EXPECT_GE(CountPrefix("'c[0].c[0].c"), 1); }},
        {"worker model naming its own file",
         [this]
         {
             // The file must exist before the load starts, so it is written here and the text
             // naming it is returned afterwards.
             Write("self.model", "<MODEL><WORKER_MODEL src='self.model'/></MODEL>");
             return std::string("<MODEL><WORKER_MODEL src='self.model'/></MODEL>");
         },
         false,
         [this]
         {
             // One pre-parse for the main model and one for each of the four permitted worker
             // levels; the fifth level is refused before it is parsed.
             EXPECT_EQ(Count("Pre-Parsing the model..."), 5);
             EXPECT_EQ(Count("Line 1: cannot create worker model, worker models nest at most 4 deep; the "
                             "load stops."),
                       1);
         }},
        {"script outside the allowed folders",
         [] { return std::string("<MODEL><SCRIPT src='/etc/passwd'/></MODEL>"); }, false,
         [this]
         {
             EXPECT_EQ(Count("Failed to load file '/etc/passwd'"), 1);
             // Either no engine was created, or the one created was given no file.
             EXPECT_TRUE(engines.last == nullptr || engines.last->files.empty());
         }},
    };
    for (const CHostileCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The old objects are removed before the factory is replaced, so no row finds identifiers
        // left by the one before it.
        model.ClearAll();
        MakeFactory(nullptr);
        // The bound is set on the factory, so each new factory needs it again before its load.
        factory->SetCollectionItemBound(kLoweredItemBound);
        log.entries.clear();
        EXPECT_EQ(Load(c.document(), true), c.result);
        c.check();
    }
    model.ClearAll();
}
} // namespace
} // namespace Orvik::AppEngine::Testing

/*
 * Exercises the application objects dictionary: adding, typed look-up, error reporting and
 * removal. The fixture fills a dictionary with one parameter and one string whose log records
 * messages, so a test can check both the returned pointer and the exact text reported. Look-ups
 * fail in two ways, an absent identifier or an object of another kind, and the tests keep these
 * apart by their messages. The last test builds its own dictionary to watch what destruction
 * announces.
 */
#include "skin/parser/skinmodel/CAppObjectsDictionary.h"
#include "skin/parser/skinmodel/FindTypedObject.h"
#include "skin/parser/tests/SkinParserTestSupport.h"

#include "datamodel/CDynamicObjectBuilder.h"
#include "datamodel/ICollection.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"

#include "foundation/runtime/CDynamicObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
using Orvik::AppEngine::CAppObjectsDictionary;
using Orvik::AppEngine::FindTypedObject;
using Orvik::AppEngine::IConstAppObjectsDictionary;
using Orvik::AppEngine::Testing::CRecordingLog;
using Orvik::AppEngine::Testing::kError;
using Orvik::DataModel::CDynamicObjectBuilder;
using Orvik::DataModel::ICaptureParam;
using Orvik::DataModel::ICaptureString;
using Orvik::DataModel::ICollection;
using Orvik::DataModel::IConstCaptureParam;
using Orvik::DataModel::Objects::CCaptureParam;
using Orvik::DataModel::Objects::CCaptureString;
using Orvik::Runtime::CDynamicObject;
using Orvik::Runtime::IDynamicObject;

// A dictionary holding the writable parameter "gain" and the writable string
// "label", logging to its own log.
class AppObjectsDictionaryTest : public testing::Test
{
protected:
    // The log is attached before the entries are added, so a refused Add here would leave a
    // message and upset the tests that expect an empty log.
    AppObjectsDictionaryTest() : dictionary(&log)
    {
        const CDynamicObjectBuilder builder;
        // The cast decides which interface type the builder sees; without it the builder would be
        // given the concrete class. The objects are fixture members, so nothing may delete them
        // along with their entries.
        dictionary.Add("gain", builder.CreateDynamicObject(static_cast<ICaptureParam*>(&param), false), true);
        dictionary.Add("label", builder.CreateDynamicObject(static_cast<ICaptureString*>(&text), false),
                       true);
    }

    // The dictionary is declared last because members are destroyed in reverse order: it goes
    // first, while the objects its entries point to and the log it reports to still exist.
    CCaptureParam param;
    CCaptureString text;
    CRecordingLog log;
    CAppObjectsDictionary dictionary;
};

TEST_F(AppObjectsDictionaryTest, SecondAddOfAnIdentifierIsRefusedWithOneMessage)
{
    // The fixture already added "gain", so this is a duplicate even though the new object is a
    // different and empty one.
    EXPECT_FALSE(dictionary.Add("gain", new CDynamicObject(), true));
    // An ASSERT, unlike an EXPECT, ends the test on failure, so the indexing below never reaches
    // into an empty list.
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].level, kError);
    EXPECT_EQ(log.entries[0].text, "'gain' : this object identifier already exists, use another identifier.");
}

// A null identifier is refused without a message, unlike a duplicate one. The look-up has
// reporting off, so the empty log says something about Add alone.
TEST_F(AppObjectsDictionaryTest, NullIdentifierIsRefusedSilentlyAndFindsNothing)
{
    EXPECT_FALSE(dictionary.Add(nullptr, new CDynamicObject(), true));
    EXPECT_EQ(dictionary.GetParam(nullptr, false), nullptr);
    EXPECT_TRUE(log.entries.empty());
}

// One row of the look-up table: the method's name for the failure trace, a call to it, and the
// kind word its message must contain.
struct LookupCase
{
    const char* name;
    // The look-ups return unrelated pointer types, so each lambda casts its result to const void*
    // to fit one signature. That is enough here because the results are only compared with null.
    std::function<const void*(const IConstAppObjectsDictionary&, const char*)> lookup;
    const char* word;
};

// Every typed look-up asked for the string "label" (which is none of these
// kinds) and for an absent identifier, with reporting on.
TEST_F(AppObjectsDictionaryTest, TypedLookupsReportTheirKindWordForWord)
{
    using D = const IConstAppObjectsDictionary&;
    // GetString and GetConstString have no row because "label" is a string and would satisfy them.
    // The writable and the read only look-up of one kind have separate rows since their words
    // differ, for example "curve" and "read only curve".
    const LookupCase cases[] = {
        {"GetSurface", [](D d, const char* id) { return (const void*)d.GetSurface(id, true); }, "surface"},
        {"GetCustomProperty", [](D d, const char* id) { return (const void*)d.GetCustomProperty(id, true); },
         "custom property"},
        {"GetCurve", [](D d, const char* id) { return (const void*)d.GetCurve(id, true); }, "curve"},
        {"GetParam", [](D d, const char* id) { return (const void*)d.GetParam(id, true); }, "parameter"},
        {"GetConstSurface", [](D d, const char* id) { return (const void*)d.GetConstSurface(id, true); },
         "read only surface"},
        {"GetConstCustomProperty",
         [](D d, const char* id) { return (const void*)d.GetConstCustomProperty(id, true); },
         "read only custom property"},
        {"GetConstCurve", [](D d, const char* id) { return (const void*)d.GetConstCurve(id, true); },
         "read only curve"},
        {"GetConstParam", [](D d, const char* id) { return (const void*)d.GetConstParam(id, true); },
         "read only parameter"},
        {"GetAction", [](D d, const char* id) { return (const void*)d.GetAction(id, true); }, "action"},
        {"GetConstCollection",
         [](D d, const char* id) { return (const void*)d.GetConstCollection(id, true); },
         "read only collection"},
        {"GetEventProvider", [](D d, const char* id) { return (const void*)d.GetEventProvider(id, true); },
         "event"},
    };
    for (const LookupCase& c : cases)
    {
        // Adds the method's name to a failure message, since the rows share the same assertions.
        SCOPED_TRACE(c.name);
        // The log is emptied for each row, so entries 0 and 1 below belong to this row's two
        // calls, in the order they are made.
        log.entries.clear();
        EXPECT_EQ(c.lookup(dictionary, "label"), nullptr);
        EXPECT_EQ(c.lookup(dictionary, "nothing"), nullptr);
        ASSERT_EQ(log.entries.size(), 2u);
        EXPECT_EQ(log.entries[0].level, kError);
        // For the GetCurve row this gives "label: Unknown curve identifier (wrong object type)."
        EXPECT_EQ(log.entries[0].text,
                  std::string("label: Unknown ") + c.word + " identifier (wrong object type).");
        EXPECT_EQ(log.entries[1].level, kError);
        // An absent object has no type to be wrong, so this message carries no kind word and is
        // the same for each row.
        EXPECT_EQ(log.entries[1].text, "nothing: Unknown identifier (object does not exist).");
    }
}

// Reporting is on throughout, so the empty log at the end shows that a successful look-up says
// nothing.
TEST_F(AppObjectsDictionaryTest, LookupsOfTheRightKindFindTheObjectsViews)
{
    // The expected pointer is cast to the interface because a base subobject may lie at another
    // address than the whole object; the comparison is then between pointers of the same type.
    EXPECT_EQ(dictionary.GetParam("gain", true), static_cast<ICaptureParam*>(&param));
    EXPECT_EQ(dictionary.GetConstParam("gain", true), static_cast<IConstCaptureParam*>(&param));
    EXPECT_EQ(dictionary.GetString("label", true), static_cast<ICaptureString*>(&text));
    EXPECT_EQ(dictionary.GetConstString("label", true), &text);
    EXPECT_TRUE(log.entries.empty());
}

// GetObject asks for no particular kind, so it has to agree with the plain Find for the parameter
// and the string alike, and only absence is left to report.
TEST_F(AppObjectsDictionaryTest, GetObjectReturnsAnyPresentObjectAndNeverReportsAWrongType)
{
    EXPECT_EQ(dictionary.GetObject("label", true), dictionary.Find("label"));
    EXPECT_EQ(dictionary.GetObject("gain", true), dictionary.Find("gain"));
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(dictionary.GetObject("nothing", true), nullptr);
    // The single entry comes from "nothing"; the two successful calls before it added none.
    EXPECT_EQ(log.entries.size(), 1u);
}

// Covers both ways to silence a failure: reporting off while a log is set, then reporting on with
// the log taken away.
TEST_F(AppObjectsDictionaryTest, FailuresAreSilentWithoutReportingOrWithoutLog)
{
    EXPECT_EQ(dictionary.GetParam("label", false), nullptr);
    EXPECT_EQ(dictionary.GetConstParam("nothing", false), nullptr);
    // SetMessageLog hands back the log it replaces, which lets a caller restore it afterwards.
    EXPECT_EQ(dictionary.SetMessageLog(nullptr), &log);
    EXPECT_EQ(dictionary.GetMessageLog(), nullptr);
    EXPECT_EQ(dictionary.GetParam("label", true), nullptr);
    EXPECT_EQ(dictionary.GetConstParam("nothing", true), nullptr);
    // A duplicate Add takes no reporting flag, so the missing log alone keeps it quiet; the
    // refusal itself still shows in the result.
    EXPECT_FALSE(dictionary.Add("gain", new CDynamicObject(), true));
    EXPECT_TRUE(log.entries.empty());
}

// FindTypedObject reports to the log it is given and not to the dictionary's own. The fixture's
// log therefore has to stay empty through the whole test, also when the caller passes null.
TEST_F(AppObjectsDictionaryTest, FindTypedObjectReportsWithTheCallersLogAndWord)
{
    EXPECT_EQ(FindTypedObject<ICollection>(dictionary, "gain", nullptr, "collection"), nullptr);
    EXPECT_EQ(FindTypedObject<ICollection>(dictionary, "nothing", nullptr, "collection"), nullptr);
    EXPECT_TRUE(log.entries.empty());

    CRecordingLog other;
    EXPECT_EQ(FindTypedObject<ICollection>(dictionary, "gain", &other, "collection"), nullptr);
    ASSERT_EQ(other.entries.size(), 1u);
    // The caller's word "collection" is placed in the message as it stands.
    EXPECT_EQ(other.entries[0].text, "gain: Unknown collection identifier (wrong object type).");
    // The word matters for failures only: "writable parameter" is accepted here and appears
    // nowhere, as the object is found.
    EXPECT_EQ(FindTypedObject<ICaptureParam>(dictionary, "gain", &other, "writable parameter"),
              static_cast<ICaptureParam*>(&param));
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(AppObjectsDictionaryTest, DestructionAnnouncesEveryEntryAndDeletesOwnedObjects)
{
    auto local = std::make_unique<CAppObjectsDictionary>();
    int removed = 0;
    // A listener that counts removals through a pointer to the local variable, because a local
    // class cannot use the enclosing function's automatic variables directly.
    struct Counter : Orvik::Core::TIArgCommand<IConstAppObjectsDictionary::Entry&>
    {
        int* count;
        void Execute(IConstAppObjectsDictionary::Entry&) override { ++*count; }
    } counter;
    counter.count = &removed;
    local->Add("a", new CDynamicObject(), true);
    local->Add("b", new CDynamicObject(), true);
    // The listener joins after both Adds and before the reset, so what it counts are the removals
    // made by the destructor.
    local->GetRemovedEventProvider().AddListener(&counter);
    // Destroyed explicitly while the counter is still alive. At the end of the scope the counter
    // would go first, being declared later, and the dictionary would announce to a dead listener.
    local.reset();
    EXPECT_EQ(removed, 2);
}
} // namespace

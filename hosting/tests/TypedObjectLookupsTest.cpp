/*
 * Checks what the typed lookups return and what they log, as a table over one small dictionary.
 * The dictionary holds a string under "name" and a read-only parameter under "dsp.sample_rate",
 * each with a single view. Every case runs its lookup twice, first with a fresh recording log and
 * then with none, and expects the same pointer both times. A failed lookup must leave exactly one
 * error in the log, and a successful one must leave it empty.
 */
#include "hosting/TypedObjectLookups.h"

#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/CConstantToCaptureParamAdapter.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/runtime/CDynamicObject.h"
#include "foundation/runtime/CDynamicObjectsDictionary.h"
#include "math/CConstant.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Orvik::Audio::PluginHost::Testing
{
namespace
{
class CRecordingLog : public virtual Core::IMessageLog
{
public:
    struct Entry
    {
        int level;
        std::string text;
        unsigned verbosity;
    };
    void Log(int level, const char* text, unsigned verbosity) override
    {
        // The text is copied into a string, so an entry stays readable after the caller's buffer
        // is gone.
        entries.push_back({level, text, verbosity});
    }
    std::vector<Entry> entries;
};

TEST(TypedObjectLookups, MessagesAsATable)
{
    // The two captures are declared before the dictionary, so they are destroyed after it and the
    // views never outlast what they point to.
    DataModel::Objects::CCaptureString name("text");
    DataModel::Objects::CConstantToCaptureParamAdapter rate(new Math::CConstant(48000.0), true);
    Runtime::CDynamicObjectsDictionary objects;
    auto* nameObject = new Runtime::CDynamicObject();
    // The cast picks the interface address that the view stores. The table expects the result of
    // the same cast, so the comparison holds for the exact pointer.
    nameObject->AddView(static_cast<DataModel::ICaptureString*>(&name), false,
                        Runtime::TTypeIdentity<DataModel::ICaptureString>::Id);
    objects.Add("name", nameObject, true);
    auto* rateObject = new Runtime::CDynamicObject();
    rateObject->AddView(static_cast<DataModel::IConstCaptureParam*>(&rate), false,
                        Runtime::TTypeIdentity<DataModel::IConstCaptureParam>::Id);
    objects.Add("dsp.sample_rate", rateObject, true);

    using Lookup = std::function<const void*(Core::IMessageLog*)>;
    // A null found means that the lookup must fail; a null message means that it must log nothing.
    // Holding results as const void* lets lookups of different interfaces share one table.
    struct Case
    {
        const char* what;
        Lookup lookup;
        const void* found;
        const char* message;
    };
    // An absent name and a name with the wrong type give different messages. The last argument is
    // the word used in the wrong-type message: "property" gives "Unknown property identifier".
    const Case cases[] = {
        {"absent", [&](Core::IMessageLog* log) { return FindParamCapture(objects, "gain", log, "object"); },
         nullptr, "gain: Unknown identifier (object does not exist)."},
        {"a string looked up as a parameter",
         [&](Core::IMessageLog* log) { return FindParamCapture(objects, "name", log, "object"); }, nullptr,
         "name: Unknown object identifier (wrong object type)."},
        {"the type word of the caller",
         [&](Core::IMessageLog* log)
         { return FindConstCustomPropertyCapture(objects, "name", log, "property"); },
         nullptr, "name: Unknown property identifier (wrong object type)."},
        {"an empty identifier",
         [&](Core::IMessageLog* log) { return FindNamedObjectsFactory(objects, "", log, "object"); }, nullptr,
         ": Unknown identifier (object does not exist)."},
        {"a widget that is none",
         [&](Core::IMessageLog* log) { return FindWidget(objects, "dsp.sample_rate", log, "object"); },
         nullptr, "dsp.sample_rate: Unknown object identifier (wrong object type)."},
        {"a string",
         [&](Core::IMessageLog* log) { return FindStringCapture(objects, "name", log, "object"); },
         static_cast<DataModel::ICaptureString*>(&name), nullptr},
        {"a read-only parameter",
         [&](Core::IMessageLog* log)
         { return FindConstParamCapture(objects, "dsp.sample_rate", log, "object"); },
         static_cast<DataModel::IConstCaptureParam*>(&rate), nullptr},
        {"a writable custom property that is none",
         [&](Core::IMessageLog* log)
         { return FindCustomPropertyCapture(objects, "dsp.sample_rate", log, "object"); },
         nullptr, "dsp.sample_rate: Unknown object identifier (wrong object type)."},
    };
    for (const Case& c : cases)
    {
        // A new log for each case, so the entry count below belongs to one lookup.
        CRecordingLog log;
        EXPECT_EQ(c.lookup(&log), c.found) << c.what;
        if (c.message == nullptr)
        {
            EXPECT_TRUE(log.entries.empty()) << c.what;
        }
        else
        {
            // ASSERT rather than EXPECT: it ends the test before entries[0] is read from an empty
            // vector.
            ASSERT_EQ(log.entries.size(), 1u) << c.what;
            EXPECT_EQ(log.entries[0].level, Core::IMessageLog::ErrorLevel) << c.what;
            EXPECT_EQ(log.entries[0].text, c.message) << c.what;
            EXPECT_EQ(log.entries[0].verbosity, 0u) << c.what;
        }
        // The log is optional: without one the result must not change.
        EXPECT_EQ(c.lookup(nullptr), c.found) << c.what << " without a log";
    }
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing

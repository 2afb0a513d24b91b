/*
 * Runs the connect commands against a small skin model and checks what reaches the target, what
 * Execute returns and what is logged. Each table row carries a maker that builds one command for a
 * given dictionary and target, so two shared test bodies serve the pointer, reference and alias
 * forms alike. The fixture registers a writable "gain" and a read-only "meter", and the rows ask
 * for one of these or for an identifier that was not registered. Two separate tests at the end
 * cover the choice between alias and identifier, and two commands that share one source.
 */
#include "skin/model/TConnectByRefCommand.h"
#include "skin/model/TConnectByRefWithIdCommand.h"
#include "skin/model/TConnectCommand.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CConstantToCaptureParamAdapter.h"
#include "skin/parser/skinmodel/CSkinModel.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/tests/SkinParserTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
// Records what the commands hand it.
struct CTarget
{
    void SetSource(DataModel::IConstCaptureParam* param) { source = param; }
    void SetTarget(DataModel::ICaptureParam* param) { target = param; }
    // Stores into the same field as SetTarget, so the check for a connection works for both the
    // reference and the pointer form.
    void SetByRef(DataModel::ICaptureParam& param) { target = &param; }
    void Bind(const char* name, Runtime::IDynamicObject& object)
    {
        // Appends instead of overwriting, so the string keeps the number and order of the calls.
        names += std::string(name) + ";";
        bound = &object;
    }

    // The three pointers start as null and change only in the setters, so a non-null one proves
    // that a command connected.
    DataModel::IConstCaptureParam* source = nullptr;
    DataModel::ICaptureParam* target = nullptr;
    Runtime::IDynamicObject* bound = nullptr;
    std::string names;
};

using Maker = std::function<Core::TIReturnCommand<bool>*(const IConstAppObjectsDictionary*, CTarget*)>;

struct ConnectCase
{
    const char* name;
    // The command can only be made inside the test, where the dictionary and the target exist. The
    // caller owns the returned pointer.
    Maker make;
    // Differs from connected for an optional command: a failed look-up then still counts as
    // success, which gives true here and false there.
    bool result;
    bool connected;
    // Null demands an empty log. Any other value must be the exact text of the only entry.
    const char* message;
};

class ConnectCommandTest : public ::testing::TestWithParam<ConnectCase>
{
protected:
    ConnectCommandTest() : model(nullptr, nullptr, nullptr, &log)
    {
        model.RegisterObject("gain", new DataModel::Objects::CCaptureParam(), nullptr, 1);
        // The cast hands the adapter over as a read-only parameter. Look-ups for a readable
        // parameter or for any object then succeed, while one for a writable parameter reports the
        // wrong type.
        model.RegisterObject("meter",
                             static_cast<DataModel::IConstCaptureParam*>(
                                 new DataModel::Objects::CConstantToCaptureParamAdapter(nullptr, false)),
                             nullptr, 1);
        // Drops whatever the registrations may have logged, because the tests count entries from
        // zero.
        log.entries.clear();
    }

    // Declared before the model, which receives its address, so it is constructed first and
    // destroyed last.
    CRecordingLog log;
    CSkinModel model;
};

// The interface to look up is deduced from the setter: SetSource asks for a readable parameter,
// SetTarget for a writable one.
template <class I> Maker Connect(void (CTarget::*member)(I*), const char* id, bool mandatory = true)
{
    // The closure copies the identifier's pointer and not its text, so the text must outlive the
    // table. The rows pass string literals, which do.
    return [=](const IConstAppObjectsDictionary* dictionary, CTarget* target)
    { return new TConnectCommand<CTarget, I>(dictionary, target, member, id, mandatory); };
}

Maker ByRef(const char* id)
{
    return [=](const IConstAppObjectsDictionary* dictionary, CTarget* target)
    {
        return new TConnectByRefCommand<CTarget, DataModel::ICaptureParam>(dictionary, target,
                                                                           &CTarget::SetByRef, id);
    };
}

Maker WithId(const char* id, const char* alias)
{
    return [=](const IConstAppObjectsDictionary* dictionary, CTarget* target)
    {
        return new TConnectByRefWithIdCommand<CTarget, Runtime::IDynamicObject>(dictionary, target,
                                                                                &CTarget::Bind, id, alias);
    };
}

TEST_P(ConnectCommandTest, LooksTheIdentifierUpAtExecution)
{
    CTarget target;
    std::unique_ptr<Core::TIReturnCommand<bool>> command(
        GetParam().make(model.GetObjectsDictionary(), &target));
    // Making the command must not touch the target yet; the look-up belongs to Execute.
    EXPECT_TRUE(target.source == nullptr && target.target == nullptr && target.bound == nullptr);
    EXPECT_EQ(command->Execute(), GetParam().result);
    EXPECT_EQ(target.source != nullptr || target.target != nullptr || target.bound != nullptr,
              GetParam().connected);
    if (GetParam().message == nullptr)
    {
        EXPECT_TRUE(log.entries.empty()) << log.All();
    }
    else
    {
        // Has to be an ASSERT, since the next lines index the first entry.
        ASSERT_EQ(log.entries.size(), 1u) << log.All();
        EXPECT_EQ(log.entries[0].level, kError);
        EXPECT_EQ(log.entries[0].text, GetParam().message);
    }
}

TEST_P(ConnectCommandTest, ADictionaryWithoutLogReportsNothing)
{
    // Taking the log away may change only the reporting: the return value must stay that of the
    // row.
    model.GetObjectsDictionary()->SetMessageLog(nullptr);
    CTarget target;
    std::unique_ptr<Core::TIReturnCommand<bool>> command(
        GetParam().make(model.GetObjectsDictionary(), &target));
    EXPECT_EQ(command->Execute(), GetParam().result);
    EXPECT_TRUE(log.entries.empty());
}

// A null and an empty identifier give the same message, with nothing before the colon. "meter" is
// refused by ByRef but accepted by AnyObject, which asks only for a dynamic object. The names
// become test name suffixes, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Commands, ConnectCommandTest,
    ::testing::Values(
        ConnectCase{"SourceIsReadOnly", Connect(&CTarget::SetSource, "gain"), true, true, nullptr},
        ConnectCase{"ReadOnlyObjectAsSource", Connect(&CTarget::SetSource, "meter"), true, true, nullptr},
        ConnectCase{"ReadOnlyObjectAsTarget", Connect(&CTarget::SetTarget, "meter"), false, false,
                    "meter: Unknown parameter identifier (wrong object type)."},
        ConnectCase{"Missing", Connect(&CTarget::SetTarget, "missing"), false, false,
                    "missing: Unknown identifier (object does not exist)."},
        ConnectCase{"MissingReadOnly", Connect(&CTarget::SetSource, "missing"), false, false,
                    "missing: Unknown identifier (object does not exist)."},
        ConnectCase{"OptionalMissing", Connect(&CTarget::SetTarget, "missing", false), true, false, nullptr},
        ConnectCase{"OptionalWrongKind", Connect(&CTarget::SetTarget, "meter", false), true, false, nullptr},
        ConnectCase{"Empty", Connect(&CTarget::SetTarget, ""), false, false,
                    ": Unknown identifier (object does not exist)."},
        ConnectCase{"Null", Connect(&CTarget::SetTarget, nullptr), false, false,
                    ": Unknown identifier (object does not exist)."},
        ConnectCase{"ByRef", ByRef("gain"), true, true, nullptr},
        ConnectCase{"ByRefWrongKind", ByRef("meter"), false, false,
                    "meter: Unknown parameter identifier (wrong object type)."},
        ConnectCase{"ByRefMissing", ByRef("x"), false, false,
                    "x: Unknown identifier (object does not exist)."},
        ConnectCase{"AnyObject", WithId("meter", nullptr), true, true, nullptr},
        ConnectCase{"AnyObjectMissing", WithId("y", "alias"), false, false,
                    "y: Unknown identifier (object does not exist)."}),
    [](const ::testing::TestParamInfo<ConnectCase>& info) { return info.param.name; });

TEST(ConnectByRefWithIdCommandTest, PassesTheAliasWhenGivenElseTheIdentifier)
{
    CSkinModel model(nullptr, nullptr, nullptr, nullptr);
    model.RegisterObject("gain", new DataModel::Objects::CCaptureParam(), nullptr, 1);
    CTarget target;
    // The cast gives both list elements the type const char*; with a bare nullptr the element type
    // could not be deduced.
    for (const char* alias : {"x", static_cast<const char*>(nullptr)})
    {
        TConnectByRefWithIdCommand<CTarget, Runtime::IDynamicObject> command(
            model.GetObjectsDictionary(), &target, &CTarget::Bind, "gain", alias);
        EXPECT_TRUE(command.Execute());
    }
    // The first pass hands over the alias "x", the second has none and falls back to "gain".
    EXPECT_EQ(target.names, "x;gain;");
}

TEST(ConnectCommandOrderTest, TwoCommandsOnOneSourceBothConnect)
{
    CSkinModel model(nullptr, nullptr, nullptr, nullptr);
    model.RegisterObject("gain", new DataModel::Objects::CCaptureParam(), nullptr, 1);
    CTarget first;
    CTarget second;
    TConnectCommand<CTarget, DataModel::IConstCaptureParam> a(model.GetObjectsDictionary(), &first,
                                                              &CTarget::SetSource, "gain");
    TConnectCommand<CTarget, DataModel::IConstCaptureParam> b(model.GetObjectsDictionary(), &second,
                                                              &CTarget::SetSource, "gain");
    EXPECT_TRUE(a.Execute() && b.Execute());
    // Both targets hold the same object, so connecting does not use the source up.
    EXPECT_EQ(first.source, second.source);
    EXPECT_NE(first.source, nullptr);
}
} // namespace
} // namespace Orvik::AppEngine::Testing

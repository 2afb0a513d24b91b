/*
 * Checks saving and restoring a whole dictionary of model objects, together with the metadata
 * records stored beside them under "<name>.meta". Each test saves a source model through
 * WriteModelObjects, reads the result into another model with ReadModelObjects, and compares
 * values and locks. The context name set on the stream and the persistency policy decide which
 * objects take part and whether a lock applies. The partial flag decides what happens to objects
 * whose entry is missing. The last tests use hand-built objects to check type ids, flags and the
 * reset to defaults.
 */
#include "datamodel/serialization/ModelValues.h"
#include "datamodel/CDataModelPersistencyPolicy.h"
#include "datamodel/CDynamicObjectBuilder.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/CMTSharedMetadata.h"
#include "datamodel/serialization/MetaDataFlags.h"
#include "datamodel/tests/XmlReadBack.h"

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/core/TCommand.h"
#include "foundation/runtime/CDynamicObject.h"
#include "foundation/runtime/CDynamicObjectsDictionary.h"
#include "math/CConstantFunction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::DataModel;
using namespace Orvik::DataModel::Objects;
using Orvik::Containers::CNamedAttributes;
using Orvik::DataModel::Testing::CXmlReadBack;
using Orvik::Serialization::CXmlDataObject;
using Orvik::Serialization::kXmlAttributes;

// Appends a name to a list each time its capture changes.
class CChangeLog
{
public:
    // Keeps references to the event and the list, so both must outlive this object. Several logs
    // can share one list, which then shows the order in which their captures changed.
    CChangeLog(Orvik::Core::IEventProvider& event, std::string name, std::vector<std::string>& log)
        : m_event(event), m_name(std::move(name)), m_log(log), m_listener(this, &CChangeLog::OnChanged)
    {
        m_event.AddListener(&m_listener);
    }
    // The event holds the address of m_listener, and the listener calls back into this object. A
    // copy would not be registered itself, yet would remove listeners when destroyed, so copying
    // is ruled out.
    CChangeLog(const CChangeLog&) = delete;
    CChangeLog& operator=(const CChangeLog&) = delete;
    ~CChangeLog() { m_event.RemoveAllOf(&m_listener); }

private:
    void OnChanged() { m_log.push_back(m_name); }

    Orvik::Core::IEventProvider& m_event;
    std::string m_name;
    std::vector<std::string>& m_log;
    Orvik::Core::TCommand<CChangeLog> m_listener;
};

// A model of four objects: "gain", locked (writable lock, default given) and
// persistent in "Preset" and "Init" only; "label", a string; "shape", a
// curve; "mode", a parameter restored first ("persistence_priority").
struct CModel
{
    // The argument is the default of the lock item, not just its present value, so a reset of the
    // metadata returns to it. SetLocked changes the present value alone.
    explicit CModel(bool lockedDefault)
    {
        CMTSharedMetadata gainMetadata;
        gainMetadata.AddLockedItemWithDefault(lockedDefault);
        gainMetadata.AddPersistenceContextItem("Preset;Init");
        // gainMetadata is a local that ends with the constructor, while SetLocked and Locked reach
        // the metadata later. The info therefore has to keep its own hold on it.
        gain.GetWritableInfo().Copy(
            CParamInfo(kParamTypeReal, 0.0, 10.0, 1.0, "Gain", "dB", "", nullptr, nullptr, &gainMetadata));
        label.GetWritableInfo().Copy(CStringInfo("Label", "", "untitled"));
        CMTSharedMetadata modeMetadata;
        // Added as a const item, so it can be read to find the priority but has no writable value
        // to restore. This is why no "mode.meta" record is expected.
        modeMetadata.AddConstParamItem("persistence_priority", CParamInfo(kParamTypeBoolean, 0.0, 1.0, 1.0));
        mode.GetWritableInfo().Copy(
            CParamInfo(kParamTypeInteger, 0.0, 3.0, 0.0, "Mode", "", "", nullptr, nullptr, &modeMetadata));
        CCurveInfo shapeInfo;
        shapeInfo.SetDefaultValue(Orvik::Math::CConstantFunction(0.5));
        shape.GetWritableInfo().Copy(shapeInfo);

        const CDynamicObjectBuilder builder(&CDataModelPersistencyPolicy::GetInstance());
        // The cast chooses the interface under which the capture is offered. The non-const one
        // makes the object writable, which restoring needs.
        objects.Add("gain", builder.CreateDynamicObject(static_cast<ICaptureParam*>(&gain), false), true);
        objects.Add("label", builder.CreateDynamicObject(static_cast<ICaptureString*>(&label), false), true);
        objects.Add("shape", builder.CreateDynamicObject(static_cast<ICaptureCurve*>(&shape), false), true);
        objects.Add("mode", builder.CreateDynamicObject(static_cast<ICaptureParam*>(&mode), false), true);
    }

    // Changes the lock through the metadata of the gain. The item found must be handed back to the
    // factory it came from, under the same type id. There is no null check, since the constructor
    // adds the item to each model.
    void SetLocked(double value)
    {
        const Orvik::Runtime::INamedObjectsFactory* metadata = gain.GetInfo().GetMetaData();
        auto* locked = FindLockedMetaData(metadata);
        locked->SetValue(value);
        metadata->DestroyObject(locked, Orvik::Runtime::TTypeIdentity<ICaptureParam>::Id);
    }
    // The fallback -1 is neither 0 nor 1, so a missing lock item cannot pass for an unlocked or
    // locked one.
    double Locked() const { return ReadMetaDataParam(gain.GetInfo().GetMetaData(), "locked", -1.0); }
    double Shape() const { return shape.GetValue().Evaluate(0.0); }

    CCaptureParam gain;
    CCaptureString label;
    CCaptureCurve shape;
    CCaptureParam mode;
    // Declared last, so it is destroyed first, while the captures its entries work on still exist.
    Orvik::Runtime::CDynamicObjectsDictionary objects;
};

// Builds the attributes that name the context of a save or restore. Streams take a pointer to
// them, so callers keep the result in a local that lives as long as the stream uses it.
CNamedAttributes Context(const char* name)
{
    CNamedAttributes context;
    context.SetAttribute("ApplicativeContext", name);
    return context;
}

const IDataModelPersistencyPolicy* Policy()
{
    return &CDataModelPersistencyPolicy::GetInstance();
}

// Provides a source model in which each value differs from its default: gain 6 against 1, "hall"
// against "untitled", shape 2.5 against 0.5, mode 2 against 0. A restored value can so be told
// from one left alone in a fresh model.
class ModelValuesTest : public testing::Test
{
protected:
    ModelValuesTest() : saved("Preset", kXmlAttributes), source(false)
    {
        source.gain.SetValue(6.0);
        source.label.SetValue("hall");
        source.shape.SetValue(Orvik::Math::CConstantFunction(2.5));
        source.mode.SetValue(2.0);
    }

    // Saves the source model in the context.
    void Save(const char* contextName)
    {
        const CNamedAttributes context = Context(contextName);
        saved.SetContext(&context);
        ASSERT_TRUE(WriteModelObjects(saved, source.objects, Policy()));
        // The context is a local of this method, so the stream must let go of it before returning.
        saved.SetContext(nullptr);
    }

    CXmlDataObject saved;
    CModel source;
};

TEST_F(ModelValuesTest, SavesMetaRecordsAndRestoresFreshObjects)
{
    source.SetLocked(1.0);
    Save("Init");

    EXPECT_TRUE(saved.HasValue("gain.meta"));
    EXPECT_FALSE(saved.HasValue("mode.meta")) << "a read-only item has no reader and is not stored";
    EXPECT_FALSE(saved.HasValue("label.meta")) << "no metadata, no record";
    char* text = nullptr;
    ASSERT_TRUE(saved.ToText(text));
    // ToText hands over an array that the caller frees; the owner covers the rest of the test,
    // including the message that prints the text.
    const std::unique_ptr<char[]> owned(text);
    EXPECT_NE(std::string(text).find("<gain.meta locked=\"1\""), std::string::npos) << text;

    // The model starts unlocked, so the lock of 1 below must come from the stored record. Gain is
    // still restored to 6, since the lock does not hold values back in the "Init" context.
    CModel fresh(false);
    const CNamedAttributes context = Context("Init");
    CXmlReadBack stream(saved, false, &context);
    EXPECT_TRUE(ReadModelObjects(stream.Stream(), fresh.objects, Policy()));
    EXPECT_EQ(fresh.Locked(), 1.0);
    EXPECT_EQ(fresh.gain.GetValue(), 6.0);
    EXPECT_STREQ(fresh.label.GetValue(), "hall");
    EXPECT_EQ(fresh.Shape(), 2.5);
    EXPECT_EQ(fresh.mode.GetValue(), 2.0);
}

TEST_F(ModelValuesTest, PriorityObjectsAreReadFirst)
{
    Save("Init");
    CModel fresh(false);
    std::vector<std::string> log;
    const CChangeLog gainLog(fresh.gain.GetValueChangedEvent(), "gain", log);
    const CChangeLog labelLog(fresh.label.GetValueChangedEvent(), "label", log);
    const CChangeLog shapeLog(fresh.shape.GetValueChangedEvent(), "shape", log);
    const CChangeLog modeLog(fresh.mode.GetValueChangedEvent(), "mode", log);

    CXmlReadBack stream(saved, false);
    ReadModelObjects(stream.Stream(), fresh.objects, Policy());
    // Four entries mean that each object changed exactly once. CModel adds "mode" last, so seeing
    // it first shows that the priority outranks the order of adding.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log.front(), "mode");
}

TEST_F(ModelValuesTest, MissingValuesFollowThePartialFlag)
{
    Save("Init");
    saved.RemoveValue("label");
    saved.RemoveValue("gain.meta");

    // The default lock is 1 and the present one is set to 0, so reading 1 afterwards proves a
    // reset. The missing label makes the read fail, yet gain is still restored.
    CModel complete(true);
    complete.label.SetValue("kept?");
    complete.SetLocked(0.0);
    CXmlReadBack completeStream(saved, false);
    EXPECT_FALSE(ReadModelObjects(completeStream.Stream(), complete.objects, Policy()));
    EXPECT_STREQ(complete.label.GetValue(), "untitled");
    EXPECT_EQ(complete.Locked(), 1.0) << "a missing record resets the items to their defaults";
    EXPECT_EQ(complete.gain.GetValue(), 6.0) << "locked, but not in this context: restored";

    // The reverse setup: the default lock is 0 and the present one 1, so a lock still at 1 proves
    // that the partial read did not reset it.
    CModel partial(false);
    partial.label.SetValue("kept");
    partial.SetLocked(1.0);
    CXmlReadBack partialStream(saved, true);
    EXPECT_TRUE(ReadModelObjects(partialStream.Stream(), partial.objects, Policy()));
    EXPECT_STREQ(partial.label.GetValue(), "kept");
    EXPECT_EQ(partial.Locked(), 1.0);
    EXPECT_EQ(partial.gain.GetValue(), 6.0);
}

// In a preset, a locked object keeps its value and its lock; an object that
// is not persistent in the context is neither saved nor restored.
TEST_F(ModelValuesTest, LockAndPersistenceContexts)
{
    Save("Preset");
    EXPECT_FALSE(saved.HasValue("gain.meta")) << "the lock is not stored where it applies";
    EXPECT_TRUE(saved.HasValue("gain"));

    // The saved gain is 6 and the current one 9. Keeping the 9 shows that the lock blocks the
    // restore in a preset, and skipping a locked object does not count as a failure.
    CModel locked(true);
    locked.gain.SetValue(9.0);
    const CNamedAttributes preset = Context("Preset");
    CXmlReadBack presetStream(saved, false, &preset);
    EXPECT_TRUE(ReadModelObjects(presetStream.Stream(), locked.objects, Policy()));
    EXPECT_EQ(locked.gain.GetValue(), 9.0);
    EXPECT_EQ(locked.Locked(), 1.0);
    EXPECT_STREQ(locked.label.GetValue(), "hall");

    CXmlDataObject undo("Preset", kXmlAttributes);
    const CNamedAttributes undoContext = Context("Undo");
    // "Undo" is not in the gain's list of contexts, "Preset;Init", so gain is left out. The label
    // has no such list and is written in this context too.
    undo.SetContext(&undoContext);
    EXPECT_TRUE(WriteModelObjects(undo, source.objects, Policy()));
    EXPECT_FALSE(undo.HasValue("gain"));
    EXPECT_TRUE(undo.HasValue("label"));
}

TEST(ModelObjectsTest, ObjectsWithoutValueWriterFailButOthersAreWritten)
{
    CCaptureParam param;
    param.SetValue(4.0);
    Orvik::Runtime::CDynamicObjectsDictionary objects;
    // An empty dynamic object offers nothing that could write a value. The call has to report this
    // with false, but still go on and store "param".
    objects.Add("bare", new Orvik::Runtime::CDynamicObject(), true);
    objects.Add("param",
                CDynamicObjectBuilder().CreateDynamicObject(static_cast<ICaptureParam*>(&param), false),
                true);

    CXmlDataObject saved("Preset", kXmlAttributes);
    EXPECT_FALSE(WriteModelObjects(saved, objects, nullptr));
    EXPECT_TRUE(saved.HasValue("param"));
    EXPECT_FALSE(saved.HasValue("param.meta"));
}

TEST(ModelObjectsTest, TypeIdsFlagsAndDefaults)
{
    CCaptureParam param;
    param.GetWritableInfo().Copy(CParamInfo(kParamTypeReal, 0.0, 1.0, 0.25));
    param.SetValue(0.75);
    CCaptureString text;
    text.SetValue("x");
    const CDynamicObjectBuilder builder;
    const std::unique_ptr<Orvik::Runtime::CDynamicObject> paramObject(
        builder.CreateDynamicObject(static_cast<ICaptureParam*>(&param), false));
    // Built from the const interface, the object gives no write access to the text, although the
    // capture itself is writable. The reset below must refuse it and leave "x" in place.
    const std::unique_ptr<Orvik::Runtime::CDynamicObject> textObject(
        builder.CreateDynamicObject(static_cast<const IConstCaptureString*>(&text), false));

    EXPECT_STREQ(GetModelObjectTypeId(*paramObject), "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}");
    EXPECT_STREQ(GetModelObjectTypeId(*textObject), "{30196F3F-B5D5-4571-930A-83D3F0E32D16}");
    EXPECT_EQ(GetModelObjectTypeId(Orvik::Runtime::CDynamicObject()), nullptr);

    // These are the answers for an info without metadata: it is persistent, writable, no
    // reference, and its object has no priority.
    EXPECT_TRUE(IsPersistent(&param.GetInfo()));
    EXPECT_FALSE(IsReadOnly(&param.GetInfo()));
    EXPECT_FALSE(IsReference(&param.GetInfo()));
    EXPECT_FALSE(HasPersistencePriority(*paramObject));

    EXPECT_TRUE(ResetToDefaults(*paramObject));
    EXPECT_EQ(param.GetValue(), 0.25);
    EXPECT_FALSE(ResetToDefaults(*textObject)) << "a read-only object is not reset";
    EXPECT_STREQ(text.GetValue(), "x");
}
} // namespace

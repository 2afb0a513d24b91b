/*
 * Gives the publisher tests a fixture that owns a skin model, its factory and one element's
 * attributes, with short helpers around them. A test fills the attributes with Set and the
 * referenced names with Refer, passes Context() to a publisher, and looks at the result through
 * Exists, Param, ConstParam or String. ExpectDescription then compares a published parameter with
 * an ExpectedParam row.
 */
#pragma once

#include "skin/wrappers/CElementContext.h"

#include "skin/model/CSkinModelFactory.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/CSkinModel.h"
#include "skin/parser/skinmodel/CSkinModelExposure.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/tests/SkinParserTestSupport.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IParamValueToText.h"
#include "foundation/containers/CNamedAttributes.h"
#include "testsupport/CManualTimerProvider.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <memory>
#include <string>

namespace Orvik::AppEngine::Testing
{
// A double holds these int limits exactly, so they can be compared with a description's bounds by
// plain equality.
inline constexpr double kIntMax = std::numeric_limits<int>::max();
inline constexpr double kIntMin = std::numeric_limits<int>::min();

// A skin model with its factory, the names the skin refers to (the model's
// referenced ids, which the factory consults too) and the attributes of
// one element, over a test fixture base. Tests destroy
// the model (DestroyModel) before the objects it wraps.
template <class Base> class TPublisherTest : public Base
{
protected:
    TPublisherTest()
        : model(std::make_unique<CSkinModel>(&timers, &invoker, nullptr, &log)), parser(&log),
          factory(std::make_unique<CSkinModelFactory>(&log, &parser, model.get(), nullptr))
    {
    }
    // A derived TearDown may have destroyed the model already; resetting an empty pointer does
    // nothing, so the second call is harmless.
    ~TPublisherTest() override { DestroyModel(); }

    void DestroyModel()
    {
        // The factory was built with a raw pointer to the model, so it goes first.
        factory.reset();
        model.reset();
    }

    void Refer(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            model->GetReferencedIds()->ExposeObject(name);
        }
    }
    // Setting a name again replaces its value, which lets a test move on to another element by
    // changing "id".
    void Set(const char* name, const char* value) { attributes.SetAttribute(name, value); }

    CElementContext Context(double scale = 1.0)
    {
        return CElementContext(*model, model->GetReferencedIds(), *factory, attributes, scale);
    }

    bool Exists(const char* name) const { return model->GetObjectsDictionary()->Find(name) != nullptr; }
    // Null means that the entry is missing or is not a writable parameter. Use Exists or
    // ConstParam to tell the two apart.
    DataModel::ICaptureParam* Param(const char* name) const
    {
        return model->GetObjectsDictionary()->GetParam(name, false);
    }
    DataModel::IConstCaptureParam* ConstParam(const char* name) const
    {
        return model->GetObjectsDictionary()->GetConstParam(name, false);
    }
    DataModel::ICaptureString* String(const char* name) const
    {
        return model->GetObjectsDictionary()->GetString(name, false);
    }
    int ObjectCount() const
    {
        // The caller owns the iterator that GetNames returns.
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
            model->GetObjectsDictionary()->GetNames());
        int count = 0;
        for (names->Reset(); !names->IsDone(); names->Next())
        {
            ++count;
        }
        return count;
    }
    // The value's text through its description.
    static std::string Text(const DataModel::IConstCaptureParam& param)
    {
        // The text is a new array that the caller must free, hence the array form of the pointer.
        const std::unique_ptr<char[]> text(param.GetValueAsText());
        return text.get();
    }

    // Members are built in this order: the model takes the addresses of the log, timers and
    // invoker, and the factory those of the log, parser and model.
    CRecordingLog log;
    TestSupport::CManualTimerProvider timers;
    TestSupport::CQueueThreadInvoker invoker;
    std::unique_ptr<CSkinModel> model;
    CSkinParser parser;
    std::unique_ptr<CSkinModelFactory> factory;
    Containers::CNamedAttributes attributes;
};

using PublisherTest = TPublisherTest<::testing::Test>;

// One published parameter's description.
struct ExpectedParam
{
    const char* entry;
    const char* name;
    int type;
    double min;
    double max;
    double defaultValue;
    // The text of the default value.
    const char* defaultText;
};

inline void ExpectDescription(const DataModel::IConstCaptureParam* param, const ExpectedParam& row)
{
    SCOPED_TRACE(row.entry);
    // A failed assertion returns from this function only, so a table loop in the test goes on to
    // its next row; the trace above names the row that failed.
    ASSERT_NE(param, nullptr);
    const DataModel::Objects::IConstParamInfo& info = param->GetInfo();
    EXPECT_STREQ(info.GetName(), row.name);
    EXPECT_EQ(info.GetType(), row.type);
    EXPECT_EQ(info.GetMin(), row.min);
    EXPECT_EQ(info.GetMax(), row.max);
    EXPECT_EQ(info.GetDefaultValue(), row.defaultValue);
    // A null defaultText skips the text check for rows where the wording does not matter.
    if (row.defaultText != nullptr)
    {
        char* text = nullptr;
        info.GetValueToText().ValueToText(row.defaultValue, text);
        // Takes over the array handed out through the out parameter, so it is freed even when the
        // comparison fails.
        const std::unique_ptr<char[]> owner(text);
        EXPECT_STREQ(text, row.defaultText);
    }
}
} // namespace Orvik::AppEngine::Testing

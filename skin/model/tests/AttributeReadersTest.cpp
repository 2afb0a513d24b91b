/*
 * Checks how element attributes turn into ranges, texts, metadata and companion objects. Many
 * tests load a one-element model and read the object back by id; others call the factory's setup
 * and read functions directly with their own attributes and object. Table suites pair attribute
 * text with the expected outcome, some also with a count of warnings. A referenced attribute also
 * becomes a writable object named by the owner's id, a dot and the attribute, such as
 * p.enum_values, and tests write to it to see the owner follow.
 */
#include "skin/model/tests/SkinModelFactoryTestSupport.h"

#include "skin/model/TRuntimeObjectFactory.h"

#include "datamodel/links/CParamDataToText.h"
#include "datamodel/links/IReverse.h"
#include "datamodel/objects/IDynamicPropertyValueLoader.h"
#include "datamodel/objects/ParamValueType.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/containers/IConstValueIterator.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/runtime/ClassRegistry.h"
#include "foundation/runtime/IObjectFactory.h"
#include "system/IRefreshTime.h"

#include <cmath>
#include <set>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
using DataModel::Objects::IDynamicPropertyValueLoader;

std::string Text(DataModel::IConstCaptureParam& param)
{
    // The caller owns the returned array, which is freed here once its text has been copied into
    // the result.
    std::unique_ptr<char[]> text(param.GetValueAsText());
    return text.get();
}

std::string Model(const std::string& elements)
{
    return "<MODEL>" + elements + "</MODEL>";
}

class AttributeReadersTest : public SkinModelFactoryTest
{
protected:
    // The param has the id "p" and is marked persistent so that it is built although nothing
    // refers to it. The second argument names companions to request: "p.value_format" adds a
    // REQUIRED_OBJECTS element with that id. The reference belongs to the model and is valid for
    // as long as the model keeps the param.
    DataModel::ICaptureParam& LoadParam(const std::string& attributes, const std::string& required = "")
    {
        const std::string required_ =
            required.empty() ? "" : "<REQUIRED_OBJECTS object_ids=\"" + required + "\"/>";
        EXPECT_TRUE(Load(Model("<PARAM id=\"p\" persistent=\"1\" " + attributes + "/>" + required_), true))
            << log.All();
        DataModel::ICaptureParam* param = Param("p");
        EXPECT_NE(param, nullptr);
        return *param;
    }
};

// The attributes of one PARAM with the range, default and number of warnings they must give. The
// value needs no field, as it has to start at the default.
struct RangeCase
{
    const char* attributes;
    double min;
    double max;
    double defaultValue;
    int warnings;
};

class RangeReadingTest : public AttributeReadersTest, public ::testing::WithParamInterface<RangeCase>
{
};

TEST_P(RangeReadingTest, NumbersTypesAndEnumerationsGiveTheRange)
{
    DataModel::ICaptureParam& param = LoadParam(GetParam().attributes);
    const DataModel::Objects::IConstParamInfo& info = param.GetInfo();
    // Exact comparison works because the numbers of the table, such as 0.5, have exact binary
    // forms.
    EXPECT_EQ(info.GetMin(), GetParam().min);
    EXPECT_EQ(info.GetMax(), GetParam().max);
    EXPECT_EQ(info.GetDefaultValue(), GetParam().defaultValue);
    EXPECT_EQ(param.GetValue(), GetParam().defaultValue);
    EXPECT_EQ(log.Count(kWarning), GetParam().warnings) << log.All();
}

// "-12dB" reads as -12, as text after the number is ignored. Text without a finite number counts
// as 0: "none", "nan", "inf", "1e400", which exceeds a double, and "nanosecond". Enumeration
// entries are numbered upward from min. Low;Mid;High from 0 gives a max of 2 and puts Mid at 1.
// A;B;C from 1 gives 1, 2 and 3, so B is 2, and the stated max of 5 is replaced by 3 with one
// warning.
INSTANTIATE_TEST_SUITE_P(
    Attributes, RangeReadingTest,
    ::testing::Values(RangeCase{"min=\"-12dB\" max=\"none\"", -12.0, 0.0, 0.0, 0},
                      RangeCase{"min=\"-1\" max=\"1\" default=\"0.5\"", -1.0, 1.0, 0.5, 0},
                      RangeCase{"type=\"boolean\"", 0.0, 1.0, 0.0, 0},
                      RangeCase{"min=\"nan\" max=\"inf\" default=\"-inf\"", 0.0, 0.0, 0.0, 0},
                      RangeCase{"max=\"2\" min=\"1e400\" default=\"-1e400\"", 0.0, 2.0, 0.0, 0},
                      RangeCase{"max=\"4\" default=\"nanosecond\"", 0.0, 4.0, 0.0, 0},
                      RangeCase{"type=\"enumeration\" enum_values=\"Low;Mid;High\" min=\"0\" default=\"Mid\"",
                                0.0, 2.0, 1.0, 0},
                      RangeCase{
                          "type=\"enumeration\" enum_values=\"A;B;C\" min=\"1\" max=\"5\" default=\"B\"", 1.0,
                          3.0, 2.0, 1}));

TEST_F(AttributeReadersTest, AnEnumerationShowsItsTexts)
{
    DataModel::ICaptureParam& param =
        LoadParam("type=\"enumeration\" enum_values=\"Low;Mid;High\" default=\"High\" case_sensitive=\"1\"");
    // The param stores a number and the texts are a view of it: High is shown for 2, and writing
    // Mid stores 1.
    EXPECT_EQ(Text(param), "High");
    param.SetValueFromText("Mid");
    EXPECT_EQ(param.GetValue(), 1.0);
    EXPECT_EQ(param.GetInfo().GetType(), DataModel::Objects::kParamTypeInteger);
}

TEST_F(AttributeReadersTest, AReferencedEnumerationListIsAWritableString)
{
    DataModel::ICaptureParam& param = LoadParam(
        "type=\"enumeration\" enum_values=\"Low;Mid;High\" default=\"Mid\" out_of_bounds_value=\"?\"",
        "p.enum_values");
    DataModel::ICaptureString* values = String("p.enum_values");
    ASSERT_NE(values, nullptr);
    EXPECT_STREQ(values->GetValue(), "Low;Mid;High");
    EXPECT_STREQ(values->GetInfo().GetName(), "Enum Values");
    EXPECT_EQ(Text(param), "Mid");
    // The param follows the string without a reload. Two entries bring the max down from 2 to 1,
    // and the number that was shown as Mid is now shown as Two.
    values->SetValue("One;Two");
    EXPECT_EQ(param.GetInfo().GetMax(), 1.0);
    param.SetValue(1.0);
    EXPECT_EQ(Text(param), "Two");
}

// value is what the companion string holds, defaultText the printf format it reports as its
// default, and shown the text of the number 2.5. warned means exactly one warning.
struct FormatCase
{
    const char* attributes;
    const char* value;
    const char* defaultText;
    const char* shown;
    bool warned;
};

class ValueFormatTest : public AttributeReadersTest, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(ValueFormatTest, TheValueFormatCompanionStartsFromTheAttribute)
{
    DataModel::ICaptureParam& param =
        LoadParam(std::string("max=\"10\" default=\"2.5\" ") + GetParam().attributes, "p.value_format");
    DataModel::ICaptureString* format = String("p.value_format");
    ASSERT_NE(format, nullptr);
    EXPECT_STREQ(format->GetValue(), GetParam().value);
    EXPECT_STREQ(format->GetInfo().GetDefaultValue(), GetParam().defaultText);
    EXPECT_EQ(Text(param), GetParam().shown);
    EXPECT_EQ(log.Count(kWarning), GetParam().warned ? 1 : 0) << log.All();
}

// An accepted ".2" is kept as written and completed to "%.2f" in the default. "x" and "5%n" are
// refused: the string is left empty, the format falls back to "%.1f" and one warning is logged.
// Leaving the attribute out gives the same fallback without the warning.
INSTANTIATE_TEST_SUITE_P(Attributes, ValueFormatTest,
                         ::testing::Values(FormatCase{"", "", "%.1f", "2.5", false},
                                           FormatCase{"value_format=\".2\"", ".2", "%.2f", "2.50", false},
                                           FormatCase{"value_format=\"x\"", "", "%.1f", "2.5", true},
                                           FormatCase{"value_format=\"5%n\"", "", "%.1f", "2.5", true}));

TEST_F(AttributeReadersTest, WritingTheValueFormatReformatsAndALetterResetsSilently)
{
    DataModel::ICaptureParam& param =
        LoadParam("max=\"10\" default=\"2.5\" value_format=\".2\"", "p.value_format");
    DataModel::ICaptureString* format = String("p.value_format");
    ASSERT_NE(format, nullptr);
    format->SetValue(".3");
    EXPECT_EQ(Text(param), "2.500");
    // A text that starts with a letter is dropped. The string reads back empty and the param
    // returns to one digit, not to the ".2" of its attribute. Unlike a bad attribute at load time,
    // this logs nothing.
    format->SetValue("f3");
    EXPECT_STREQ(format->GetValue(), "");
    EXPECT_EQ(Text(param), "2.5");
    EXPECT_EQ(log.Count(kWarning), 0);
}

TEST_F(AttributeReadersTest, AnInvalidValueFormatIsReportedWithTheElementsTag)
{
    DataModel::ICaptureParam& param = LoadParam("default=\"0.25\" max=\"1\" value_format=\"5%n\"");
    EXPECT_TRUE(log.Has(kWarning, "PARAM, '5%n' : Invalid value format. Using default.")) << log.All();
    // The fallback shows one digit. 0.25 is exact in binary and lies midway between 0.2 and 0.3,
    // and printf's usual rounding picks the even digit.
    EXPECT_EQ(Text(param), "0.2");
}

TEST_F(AttributeReadersTest, ValueFormattingAttributesAreApplied)
{
    DataModel::ICaptureParam& param =
        LoadParam("max=\"100000\" default=\"1500\" value_suffix=\"true\" unit=\"Hz\" value_format=\".1\"");
    // The suffix k stands for thousands: 1500 / 1000 is 1.5, shown with the one digit of ".1" and
    // followed by a space and the unit.
    EXPECT_EQ(Text(param), "1.5k Hz");
}

// A null value leaves the attribute out altogether. locked is compared only when the item is
// present.
struct LockedCase
{
    const char* value;
    bool present;
    double locked;
};

class LockedTest : public AttributeReadersTest, public ::testing::WithParamInterface<LockedCase>
{
};

TEST_P(LockedTest, LockedGivesTheMetadataItem)
{
    const std::string attribute =
        GetParam().value != nullptr ? std::string("locked=\"") + GetParam().value + "\"" : "";
    DataModel::ICaptureParam& param = LoadParam(attribute);
    const Runtime::IClonableNamedObjectsFactory* metadata = param.GetInfo().GetMetaData();
    const char* constId = Runtime::TTypeIdentity<DataModel::IConstCaptureParam>::Id;
    // The locked state is kept as a named item in the metadata of the info, made on request. No
    // metadata at all counts as no item.
    const bool present = metadata != nullptr && metadata->CanCreate("locked", constId);
    ASSERT_EQ(present, GetParam().present);
    if (!present)
    {
        return;
    }
    // Create returns an untyped pointer that fits the interface whose id was passed, so the cast
    // must name the type that constId stands for.
    auto* item = static_cast<DataModel::IConstCaptureParam*>(metadata->Create("locked", constId, nullptr));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetValue(), GetParam().locked);
    // The item goes back to the factory that made it, under the same id.
    metadata->DestroyObject(item, constId);
}

// "never" adds no item, just as leaving the attribute out. "always" and "true" give an item
// holding 1. "TRUE" gives an item too, but one holding 0, since values are compared by case.
INSTANTIATE_TEST_SUITE_P(Attributes, LockedTest,
                         ::testing::Values(LockedCase{nullptr, false, 0.0}, LockedCase{"always", true, 1.0},
                                           LockedCase{"never", false, 0.0}, LockedCase{"true", true, 1.0},
                                           LockedCase{"TRUE", true, 0.0}));

TEST_F(AttributeReadersTest, ContextsBecomeMetadataItems)
{
    DataModel::ICaptureParam& param =
        LoadParam("lock_context=\"Preset\" persistence_context=\"\" name=\"Gain\" comment=\"c\"");
    const Runtime::IClonableNamedObjectsFactory* metadata = param.GetInfo().GetMetaData();
    ASSERT_NE(metadata, nullptr);
    std::set<std::string> names;
    // GetNames hands its iterator to the caller, who frees it. Reset comes before the first read.
    std::unique_ptr<Containers::IConstValueIterator<const char*>> iterator(metadata->GetNames());
    for (iterator->Reset(); !iterator->IsDone(); iterator->Next())
    {
        names.insert(iterator->GetValue());
    }
    // Comparing the whole set makes an extra item fail the test. The name and comment attributes
    // go to the info itself and must not appear here.
    EXPECT_EQ(names, std::set<std::string>{"lock_context"});
    EXPECT_STREQ(param.GetInfo().GetName(), "Gain");
    EXPECT_STREQ(param.GetInfo().GetDescription(), "c");
}

// A loader class of the class registry for the file-loader tests.
class CFakeLoader : public IDynamicPropertyValueLoader
{
public:
    // The tests check which loader gets made, not what it loads, so null is enough.
    DataModel::Objects::IDynamicPropertyValue* Load(const char*) override { return nullptr; }
};

// The attribute table of FileTypesTest spells out the same id. The two must stay equal, or the
// registry finds no factory for those rows.
constexpr const char* kFakeLoaderId = "{5C1D2E3F-0A1B-4C2D-8E3F-405162738495}";

class CFakeLoaderClassFactory : public Runtime::IObjectFactory
{
public:
    void* Create(const char*, const char*) const override
    {
        // The cast to the interface has to come before the conversion to void*. Callers cast the
        // void pointer straight back to IDynamicPropertyValueLoader, which is valid only if it was
        // made from that type.
        return static_cast<IDynamicPropertyValueLoader*>(new CFakeLoader());
    }
};

// loaders lists the metadata names that must exist; error is null when the load must succeed.
struct FileTypesCase
{
    const char* attributes;
    std::vector<const char*> loaders;
    const char* error;
};

class FileTypesTest : public AttributeReadersTest, public ::testing::WithParamInterface<FileTypesCase>
{
protected:
    static void SetUpTestSuite()
    {
        // A static local keeps the pointer given to the registry valid for the rest of the
        // program. GoogleTest calls SetUpTestSuite once, before the first test of the suite.
        static CFakeLoaderClassFactory factory;
        Runtime::RegisterStaticFactory(kFakeLoaderId, Runtime::TTypeIdentity<IDynamicPropertyValueLoader>::Id,
                                       &factory);
    }
};

TEST_P(FileTypesTest, LoadFileTypesAddNamedLoaderFactories)
{
    const bool loaded = Load(
        Model(std::string("<PROPERTY id=\"ir\" persistent=\"1\" ") + GetParam().attributes + "/>"), true);
    EXPECT_EQ(loaded, GetParam().error == nullptr) << log.All();
    if (GetParam().error != nullptr)
    {
        EXPECT_TRUE(log.Has(kError, GetParam().error)) << log.All();
    }
    auto* property = model.GetObjectsDictionary()->GetConstCustomProperty("ir", false);
    // The property is expected even in the rows that fail: a loader fault is reported and turns
    // the result false, but the object is still made.
    ASSERT_NE(property, nullptr);
    const Runtime::IClonableNamedObjectsFactory* metadata = property->GetInfo().GetMetaData();
    std::set<std::string> names;
    if (metadata != nullptr)
    {
        std::unique_ptr<Containers::IConstValueIterator<const char*>> iterator(metadata->GetNames());
        for (iterator->Reset(); !iterator->IsDone(); iterator->Next())
        {
            names.insert(iterator->GetValue());
        }
    }
    const char* loaderId = Runtime::TTypeIdentity<IDynamicPropertyValueLoader>::Id;
    for (const char* loader : GetParam().loaders)
    {
        EXPECT_EQ(names.count(loader), 1u) << loader;
        auto* made = static_cast<IDynamicPropertyValueLoader*>(metadata->Create(loader, loaderId, nullptr));
        // The dynamic type proves that the object came from the factory registered for the id in
        // the attribute.
        EXPECT_NE(dynamic_cast<CFakeLoader*>(made), nullptr);
        metadata->DestroyObject(made, loaderId);
    }
    // No row asks for mp3, so that name must give nothing, whether or not there is metadata.
    EXPECT_EQ(metadata == nullptr ? nullptr : metadata->Create("mp3_file_loader", loaderId, nullptr),
              nullptr);
}

// "*.wav" calls for the attribute wav_file_loader and "*.*" for ANY_file_loader; the attribute
// name is also the metadata name. In the second row the ANY loader is missing, but the wav loader
// is still added, so one fault does not undo the other entry. The star and dot may be left out, as
// with flac, and a refused id is put in front of its message.
INSTANTIATE_TEST_SUITE_P(
    Attributes, FileTypesTest,
    ::testing::Values(
        FileTypesCase{
            "load_file_types=\"*.wav;*.*\" wav_file_loader=\"{5C1D2E3F-0A1B-4C2D-8E3F-405162738495}\" "
            "ANY_file_loader=\"{5C1D2E3F-0A1B-4C2D-8E3F-405162738495}\"",
            {"wav_file_loader", "ANY_file_loader"},
            nullptr},
        FileTypesCase{
            "load_file_types=\"*.wav;*.*\" wav_file_loader=\"{5C1D2E3F-0A1B-4C2D-8E3F-405162738495}\"",
            {"wav_file_loader"},
            "missing ANY_file_loader attribute"},
        FileTypesCase{"load_file_types=\"flac\" flac_file_loader=\"{00000000-0000-0000-0000-000000000000}\"",
                      {},
                      "{00000000-0000-0000-0000-000000000000}: invalid file loader type"}));

TEST(RuntimeObjectFactoryTest, CreatesOnlyItsNameUnderTheLoaderInterface)
{
    // Both the name, compared by case, and the interface id have to match. A mismatch or a null
    // name gives null, so callers can probe without risk of an exception from these cases.
    const DataModel::Objects::TRuntimeObjectFactory<IDynamicPropertyValueLoader> factory("wav_file_loader",
                                                                                         kFakeLoaderId);
    const char* loaderId = Runtime::TTypeIdentity<IDynamicPropertyValueLoader>::Id;
    EXPECT_EQ(factory.Create("WAV_file_loader", loaderId, nullptr), nullptr);
    EXPECT_EQ(
        factory.Create("wav_file_loader", Runtime::TTypeIdentity<DataModel::IConstCaptureParam>::Id, nullptr),
        nullptr);
    EXPECT_EQ(factory.Create(nullptr, loaderId, nullptr), nullptr);
    // The clone answers to the same name and belongs to the caller.
    std::unique_ptr<Runtime::IClonableNamedObjectsFactory> clone(factory.Clone());
    EXPECT_TRUE(clone->CanCreate("wav_file_loader", loaderId));
}

// Objects with the three switchable properties of the conventions.
class CSwitchable : public Core::IEnable, public DataModel::IReverse, public Core::IRefreshTime
{
public:
    bool IsEnabled() const override { return enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return enableChanged; }
    // Notifies on a real change only, unlike SetReverse, which notifies on each call.
    void SetEnabled(bool state) override
    {
        if (state != enabled)
        {
            enabled = state;
            enableChanged.Notify();
        }
    }
    void SetReverse(bool state) override
    {
        reversed = state;
        reverseChanged.Notify();
    }
    bool IsReversed() const override { return reversed; }
    Core::IEventProvider& GetReverseChangedEvent() override { return reverseChanged; }
    void SetRefreshTime(int milliseconds) override { time = milliseconds; }
    int GetRefreshTime() override { return time; }

    // Starts off, so a setup without the attribute has to switch it on to pass the test.
    bool enabled = false;
    bool reversed = false;
    // Differs from the 20 that the attribute sets later, so the companion's default can be told
    // from its value.
    int time = 50;
    Core::CEventProvider enableChanged;
    Core::CEventProvider reverseChanged;
};

// One text used for both attributes; null leaves both out.
struct ConventionCase
{
    const char* value;
    bool enabled;
    bool reversed;
};

class ConventionsTest : public AttributeReadersTest, public ::testing::WithParamInterface<ConventionCase>
{
};

TEST_P(ConventionsTest, EnabledDefaultsOnAndReverseOff)
{
    CSwitchable object;
    Containers::CNamedAttributes attributes;
    if (GetParam().value != nullptr)
    {
        attributes.SetAttribute("enabled", GetParam().value);
        attributes.SetAttribute("reverse", GetParam().value);
    }
    EXPECT_TRUE(factory->SetupEnabledAttribute(object, attributes, nullptr));
    EXPECT_TRUE(factory->SetupReverseAttribute(object, attributes, nullptr));
    EXPECT_EQ(object.enabled, GetParam().enabled);
    EXPECT_EQ(object.reversed, GetParam().reversed);
}

// The two attributes lean to opposite sides. Of these texts, "0" and "false" switch enabled off,
// while "1" and "true" switch reverse on. "TRUE" and "no" match neither pair, so enabled stays on
// and reverse stays off.
INSTANTIATE_TEST_SUITE_P(
    Values, ConventionsTest,
    ::testing::Values(ConventionCase{nullptr, true, false}, ConventionCase{"0", false, false},
                      ConventionCase{"false", false, false}, ConventionCase{"1", true, true},
                      ConventionCase{"true", true, true}, ConventionCase{"TRUE", true, false},
                      ConventionCase{"no", true, false}));

TEST_F(AttributeReadersTest, ReferencedConventionCompanionsFollowTheObject)
{
    CSwitchable object;
    Containers::CNamedAttributes attributes;
    attributes.SetAttribute("id", "o");
    attributes.SetAttribute("reverse", "1");
    attributes.SetAttribute("refresh_time_ms", "20");
    // A dotted attribute describes the companion: "enabled.name" becomes the name of o.enabled.
    attributes.SetAttribute("enabled.name", "On");
    // The ids are exposed before the setup calls, because those calls decide whether to make the
    // companions.
    for (const char* name : {"o.enabled", "o.reverse", "o.refresh_time_ms"})
    {
        model.GetReferencedIds()->ExposeObject(name);
    }
    EXPECT_TRUE(factory->SetupEnabledAttribute(object, attributes, nullptr));
    EXPECT_TRUE(factory->SetupReverseAttribute(object, attributes, nullptr));
    EXPECT_TRUE(factory->SetupRefreshTimeAttribute(object, attributes, nullptr));

    DataModel::ICaptureParam* enabled = Param("o.enabled");
    DataModel::ICaptureParam* reverse = Param("o.reverse");
    DataModel::ICaptureParam* refresh = Param("o.refresh_time_ms");
    ASSERT_NE(enabled, nullptr);
    ASSERT_NE(reverse, nullptr);
    ASSERT_NE(refresh, nullptr);
    EXPECT_STREQ(enabled->GetInfo().GetName(), "On");
    // Both switches are on at this point, and each shows its own attribute name as the text of
    // that state.
    EXPECT_EQ(Text(*enabled), "enabled");
    EXPECT_EQ(Text(*reverse), "reverse");
    // The default is the 50 the object held before the setup, while the value is the 20 from the
    // attribute.
    EXPECT_EQ(refresh->GetInfo().GetDefaultValue(), 50.0);
    EXPECT_EQ(refresh->GetValue(), 20.0);
    EXPECT_STREQ(refresh->GetInfo().GetUnit(), "ms");

    // The link works both ways: writes to the companions reach the object, and a change made on
    // the object comes back through its event.
    enabled->SetValue(0.0);
    reverse->SetValue(0.0);
    refresh->SetValue(35.0);
    EXPECT_FALSE(object.enabled);
    EXPECT_FALSE(object.reversed);
    EXPECT_EQ(object.time, 35);
    object.SetEnabled(true);
    EXPECT_EQ(enabled->GetValue(), 1.0);
    // The companions in the model refer to the local object, so they have to go before it does.
    model.ClearAll();
}

TEST_F(AttributeReadersTest, ARefusedCompanionFailsTheSetup)
{
    CSwitchable object;
    Containers::CNamedAttributes attributes;
    attributes.SetAttribute("id", "o");
    model.GetReferencedIds()->ExposeObject("o.enabled");
    EXPECT_TRUE(factory->SetupEnabledAttribute(object, attributes, nullptr));
    // The first call has already registered o.enabled. The second cannot register another object
    // under that id and passes the failure on.
    EXPECT_FALSE(factory->SetupEnabledAttribute(object, attributes, nullptr));
    model.ClearAll();
}
} // namespace
} // namespace Orvik::AppEngine::Testing

namespace Orvik::AppEngine::Testing
{
namespace
{
TEST_F(AttributeReadersTest, DataToTextTakesItsContentAndNumberFormat)
{
    // The starting format, suffix flag and template all differ from the attributes, so the values
    // checked below can come only from ReadDataToText.
    DataModel::Objects::CParamDataToText converter("%.1f", false, "{as_string}");
    Containers::CNamedAttributes attributes;
    attributes.SetAttribute("label.content", "{value} dB");
    attributes.SetAttribute("label.value_format", ".3");
    attributes.SetAttribute("label.value_suffix", "1");
    // The prefix picks the attributes that belong to this text, and ".3" is completed to "%.3f".
    EXPECT_TRUE(factory->ReadDataToText(converter, attributes, "label."));
    EXPECT_STREQ(converter.GetTemplate(), "{value} dB");
    EXPECT_STREQ(converter.GetNumberConverter().GetFormat(), "%.3f");
    EXPECT_TRUE(converter.GetNumberConverter().GetUseSuffix());
}

TEST_F(AttributeReadersTest, AStringStartsWithItsDefault)
{
    ASSERT_TRUE(Load(
        Model(R"(<STRING id="a" persistent="1" default="text" name="A"/><STRING id="b" persistent="1"/>)"),
        true));
    EXPECT_STREQ(String("a")->GetValue(), "text");
    EXPECT_STREQ(String("a")->GetInfo().GetName(), "A");
    EXPECT_STREQ(String("b")->GetValue(), "");
}

TEST_F(AttributeReadersTest, AParamClipsUnlessClipValueIsFalse)
{
    ASSERT_TRUE(Load(
        Model(
            R"(<PARAM id="c" persistent="1" max="1"/><PARAM id="u" persistent="1" max="1" clip_value="false"/>)"),
        true));
    // Both params have a max of 1. Writing 5 leaves c at 1, while u keeps 5 because
    // clip_value="false" lifts the limit.
    Param("c")->SetValue(5.0);
    Param("u")->SetValue(5.0);
    EXPECT_EQ(Param("c")->GetValue(), 1.0);
    EXPECT_EQ(Param("u")->GetValue(), 5.0);
}
} // namespace
} // namespace Orvik::AppEngine::Testing

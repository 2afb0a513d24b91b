/*
 * Turns the attributes of skin elements into object, parameter and string descriptions,
 * value-to-text converters and live settings. A prefix lets one element describe several things
 * with the same attribute names. Where an element has an id and a name such as "id.enabled" is
 * referenced elsewhere in the skin, the matching setting is also registered with the model as a
 * companion object, so that it can be changed at run time. ReadParamInfo drives the parameter
 * path: type and range first, then the common description, then the texts, which may adjust the
 * range. Failures are combined into the returned flag while reading goes on.
 */
#include "skin/model/CSkinModelFactory.h"

#include "skin/model/CEnumValuesReapplyCommand.h"
#include "skin/model/CRefreshTimeValue.h"
#include "skin/model/TRuntimeObjectFactory.h"

#include "datamodel/IObjectInfo.h"
#include "datamodel/links/CParamDataToText.h"
#include "datamodel/links/IReverse.h"
#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CMTSharedMetadata.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/CParamTextEnumValueBuilderString.h"
#include "datamodel/objects/CParamValueToText.h"
#include "datamodel/objects/IDynamicPropertyValueLoader.h"
#include "datamodel/objects/IStringInfo.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/coreutilities/CCallbackHelper.h"
#include "foundation/runtime/ClassRegistry.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/AddOwnedObject.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/parser/skinmodel/MakeCaptureValueWrapper.h"
#include "system/IRefreshTime.h"

#include <climits>
#include <cmath>
#include <string_view>

namespace Orvik::AppEngine
{
namespace
{
using namespace DataModel::Objects;
using StringWrapper = DataModel::TCaptureValueWrapper<CParamValueToText, IConstStringInfo, CStringInfo,
                                                      const char*, const char*>;

// A null prefix counts as an empty one.
std::string Prefixed(const char* prefix, const char* name)
{
    return std::string(prefix != nullptr ? prefix : "") + name;
}

// A number of the description: one that does not read as a finite number
// ("nan", "inf", an overflow) keeps the current value, since such ranges break
// every position mapper.
double FiniteDouble(const Containers::IConstNamedAttributes& attributes, const std::string& name,
                    double current)
{
    const double value = attributes.GetDouble(name.c_str(), current);
    return std::isfinite(value) ? value : current;
}

// A list with n separators has n + 1 items, so the result is the distance from the first index to
// the last: "a;b;c" gives 2, while a single item and an empty list both give 0.
int SeparatorCount(std::string_view list)
{
    int count = 0;
    for (const char c : list)
    {
        count += c == ';' ? 1 : 0;
    }
    return count;
}

// The minimum rounded half away from zero, within the range of int.
int FirstIndex(double min)
{
    // For example 2.5 becomes 3, -2.5 becomes -3 and 0.4 becomes 0.
    const double rounded = std::trunc(min < 0.0 ? min - 0.5 : min + 0.5);
    // The range is checked before the cast, because converting a double that does not fit into int
    // is undefined behaviour. The negated comparison also sends a NaN to INT_MIN.
    if (!(rounded > INT_MIN))
    {
        return INT_MIN;
    }
    return rounded < INT_MAX ? static_cast<int>(rounded) : INT_MAX;
}

// Describes a two-state companion: the text before the semicolon belongs to 0, the one after it to
// 1, and the default is the state passed in.
CParamInfo BooleanCompanionInfo(const std::string& name, const char* texts, bool value)
{
    return CParamInfo(kParamTypeBoolean, 0.0, 1.0, value ? 1.0 : 0.0, name.c_str(), nullptr, nullptr,
                      new CEnumToText(texts, 0));
}
} // namespace

// Gates the companion objects in the methods below, so that settings nobody refers to cost no
// extra objects.
bool CSkinModelFactory::IsReferenced(const std::string& name) const
{
    return m_referencedIds->IsExposed(name.c_str());
}

// An absent name or comment leaves the value already in info. The metadata is collected locally
// and attached only if at least one item was added, so an element without such attributes does not
// replace what info already holds. The result is false only when ReadFileTypes rejects an entry.
bool CSkinModelFactory::ReadObjectInfo(DataModel::IObjectInfo& info,
                                       const Containers::IConstNamedAttributes& attributes,
                                       const char* prefix)
{
    const std::string p = prefix != nullptr ? prefix : "";
    if (const char* name = attributes.GetValue((p + "name").c_str()))
    {
        info.SetName(name);
    }
    if (const char* comment = attributes.GetValue((p + "comment").c_str()))
    {
        info.SetDescription(comment);
    }
    CMTSharedMetadata metadata;
    bool added = false;
    const std::string lockedName = p + "locked";
    if (const char* locked = attributes.GetValue(lockedName.c_str()))
    {
        // Three cases: "always" adds a lock item without a default, "never" adds none, and other
        // values add one whose default state is whether the attribute reads as true.
        if (std::string_view(locked) == "always")
        {
            added = metadata.AddLockedItem() != nullptr || added;
        }
        else if (std::string_view(locked) != "never")
        {
            added =
                metadata.AddLockedItemWithDefault(attributes.IsTrue(lockedName.c_str())) != nullptr || added;
        }
    }
    if (const char* context = attributes.GetValue((p + "lock_context").c_str()))
    {
        added = metadata.AddLockContextItem(context) != nullptr || added;
    }
    const char* persistence = attributes.GetValue((p + "persistence_context").c_str());
    if (persistence != nullptr && *persistence != '\0')
    {
        // The call stands to the left of "|| added" so that it is made even when an earlier item
        // has already set the flag.
        added = metadata.AddPersistenceContextItem(persistence) != nullptr || added;
    }
    // Has to run before the flag is tested, since it can set added through the reference.
    const bool result = ReadFileTypes(metadata, attributes, p, added);
    if (added)
    {
        info.SetMetaData(&metadata);
    }
    return result;
}

// Each entry of the list needs an attribute naming its loader class. For "*.wav;*.*" the
// attributes looked up are "wav_file_loader" and "ANY_file_loader", after the prefix. A missing or
// unsuitable class is logged and makes the result false, but the remaining entries are still
// processed. No list at all counts as success.
bool CSkinModelFactory::ReadFileTypes(CMTSharedMetadata& metadata,
                                      const Containers::IConstNamedAttributes& attributes,
                                      const std::string& prefix, bool& added)
{
    const char* list = attributes.GetValue((prefix + "load_file_types").c_str());
    if (list == nullptr || *list == '\0')
    {
        return true;
    }
    bool result = true;
    std::string_view rest(list);
    while (true)
    {
        const std::size_t end = rest.find(';');
        std::string type(rest.substr(0, end));
        // This test must come before the one for "*.", which would otherwise strip "*.*" down to
        // "*".
        if (type == "*.*")
        {
            type = "ANY";
        }
        else if (type.rfind("*.", 0) == 0)
        {
            type.erase(0, 2);
        }
        const std::string name = prefix + type + "_file_loader";
        const char* classId = attributes.GetValue(name.c_str());
        if (classId == nullptr || *classId == '\0')
        {
            Log(Core::IMessageLog::ErrorLevel, "missing " + name + " attribute");
            result = false;
        }
        else if (Runtime::IsClassRegistered(classId, Runtime::TTypeIdentity<IDynamicPropertyValueLoader>::Id))
        {
            // The factory carries the same name as the attribute that chose the class, and it is
            // added only once the class is known to be registered for the loader interface.
            metadata.AddNamedObjectsFactory(TRuntimeObjectFactory<IDynamicPropertyValueLoader>(
                (prefix + type + "_file_loader").c_str(), classId));
            added = true;
        }
        else
        {
            Log(Core::IMessageLog::ErrorLevel, std::string(classId) + ": invalid file loader type");
            result = false;
        }
        // Without a further separator, substr has already taken the whole remainder, so this was
        // the last entry. A list ending in a semicolon therefore yields one more entry with an
        // empty type.
        if (end == std::string_view::npos)
        {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    return result;
}

// Companion attributes are written with a dot after the setting they belong to: for "enabled" this
// reads "enabled.name", "enabled.comment" and so on.
bool CSkinModelFactory::ReadCompanionInfo(DataModel::IObjectInfo& info,
                                          const Containers::IConstNamedAttributes& attributes,
                                          const char* attribute)
{
    return ReadObjectInfo(info, attributes, (std::string(attribute) + ".").c_str());
}

// The caller's range and default act as fallbacks, so they survive where an attribute is absent or
// not a finite number.
bool CSkinModelFactory::ReadCompanionParamInfo(IParamInfo& info,
                                               const Containers::IConstNamedAttributes& attributes,
                                               const char* attribute)
{
    const bool result = ReadCompanionInfo(info, attributes, attribute);
    const std::string a = std::string(attribute) + ".";
    info.SetMax(FiniteDouble(attributes, a + "max", info.GetMax()));
    info.SetMin(FiniteDouble(attributes, a + "min", info.GetMin()));
    info.SetDefaultValue(FiniteDouble(attributes, a + "default", info.GetDefaultValue()));
    return result;
}

// The order matters: the type decides the preset range, the range decides the index of the first
// enumeration item, and a default given as text can be resolved only after the converter exists.
bool CSkinModelFactory::ReadParamInfo(IParamInfo& info, const Containers::IConstNamedAttributes& attributes,
                                      const char* prefix)
{
    const std::string p = prefix != nullptr ? prefix : "";
    const std::string typeName = p + "type";
    if (attributes.Equals(typeName.c_str(), "boolean"))
    {
        info.SetType(kParamTypeBoolean);
    }
    else if (attributes.Equals(typeName.c_str(), "integer") ||
             attributes.Equals(typeName.c_str(), "enumeration"))
    {
        info.SetType(kParamTypeInteger);
    }
    // These are presets that serve as the current values just below, so explicit min and max
    // attributes still override them.
    if (info.GetType() == kParamTypeBoolean || info.GetType() == kParamTypeTrigger)
    {
        info.SetMin(0.0);
        info.SetMax(1.0);
    }
    // Noted now because ReadParamTexts may replace the maximum for an enumeration, and it warns
    // about a mismatch only when the skin gave a maximum itself.
    const bool maxGiven = attributes.GetValue((p + "max").c_str()) != nullptr;
    info.SetMax(FiniteDouble(attributes, p + "max", info.GetMax()));
    info.SetMin(FiniteDouble(attributes, p + "min", info.GetMin()));
    info.SetDefaultValue(FiniteDouble(attributes, p + "default", info.GetDefaultValue()));
    info.SetUnit(attributes.GetValue((p + "unit").c_str()));
    bool result = ReadObjectInfo(info, attributes, prefix);
    // The call comes before "&& result" so that the texts are set up even if reading the object
    // info failed.
    result = ReadParamTexts(info, attributes, p, maxGiven) && result;
    // Lets the default of an enumeration be written as an item text: with "off;on" starting at 0,
    // the default "on" becomes 1. If the text cannot be converted, the default set above stays.
    const char* enumValues = attributes.GetValue((p + "enum_values").c_str());
    const char* defaultText = attributes.GetValue((p + "default").c_str());
    double value = 0.0;
    if (enumValues != nullptr && defaultText != nullptr &&
        info.GetValueToText().TextToValue(defaultText, value))
    {
        info.SetDefaultValue(value);
    }
    return result;
}

// Chooses between two ways of showing values as text. If no companion name is referenced, a fixed
// converter is installed and the work is done. Otherwise a builder is set up around a number
// converter, so that the item list and the format can change later.
bool CSkinModelFactory::ReadParamTexts(IParamInfo& info, const Containers::IConstNamedAttributes& attributes,
                                       const std::string& p, bool maxGiven)
{
    const char* id = attributes.GetValue("id");
    std::string enumName;
    std::string formatName;
    bool dynamic = false;
    bool withEnum = false;
    bool withFormat = false;
    if (id != nullptr && *id != '\0')
    {
        // For the id "osc" and an empty prefix the names are "osc.enum_values" and
        // "osc.value_format".
        enumName = std::string(id) + "." + p + "enum_values";
        formatName = std::string(id) + "." + p + "value_format";
        withEnum = IsReferenced(enumName);
        withFormat = IsReferenced(formatName);
        // A reference to the minimum alone also selects the dynamic way, though neither the list
        // nor the format is then published.
        dynamic = withEnum || withFormat || IsReferenced(std::string(id) + "." + p + "min");
    }
    const bool enumeration = attributes.Equals((p + "type").c_str(), "enumeration");
    const char* list = attributes.GetValue((p + "enum_values").c_str());
    const auto fitRange = [&](std::string_view items)
    {
        // The maximum follows from the list: "low;mid;high" has two separators, so with a minimum
        // of 1 the maximum becomes 3. A given maximum that disagrees is reported and then
        // overwritten.
        const int count = SeparatorCount(items);
        if (maxGiven && info.GetMax() - info.GetMin() != count)
        {
            Log(Core::IMessageLog::WarningLevel,
                "the number of values in the enumeration list is different from specified min/max range");
        }
        info.SetMax(info.GetMin() + count);
    };
    if (!dynamic)
    {
        if (enumeration)
        {
            // The first item belongs to the rounded minimum, so a range starting at 1 shows its
            // first text for the value 1.
            auto* converter = new CEnumToText(list != nullptr ? list : "", FirstIndex(info.GetMin()));
            converter->SetCaseSensitive(attributes.IsTrue((p + "case_sensitive").c_str()));
            info.SetValueToText(converter, true);
            fitRange(list != nullptr ? list : "");
        }
        else
        {
            auto* converter = new CParamValueToText("%.1f", false, "{value}");
            ReadValueFormat(*converter, attributes, p.c_str());
            info.SetValueToText(converter, true);
        }
        return true;
    }

    auto* converter = new CParamValueToText("%.1f", false, "{value}");
    ReadValueFormat(*converter, attributes, nullptr);
    auto* builder = new CParamTextEnumValueBuilderString(info, converter);
    builder->SetCaseSensitive(attributes.IsTrue((p + "case_sensitive").c_str()));
    const char* outOfBounds = attributes.GetValue("out_of_bounds_value");
    if (outOfBounds != nullptr)
    {
        builder->SetOutOfBoundsText(outOfBounds);
    }
    if (enumeration && list != nullptr)
    {
        // The range is fitted before the list is passed on, since the builder works on the same
        // description.
        fitRange(list);
        builder->SetValue(list);
    }
    // The builder borrows the description: the model disconnects it before it
    // deletes anything.
    m_model->AddConnection(builder, 0);
    // Set before the companion attributes are read, so that "enum_values.name" can replace it.
    builder->GetWritableInfo().SetName("Enum Values");
    bool result = true;
    // Either way the builder ends up with the model: as a registered object when the list is
    // referenced, or else as a plain owned object.
    if (withEnum)
    {
        result = ReadCompanionInfo(builder->GetWritableInfo(), attributes, (p + "enum_values").c_str());
        // Registration is attempted even when reading the companion info failed; the failure is
        // kept in the result.
        result = m_model->RegisterObject(enumName.c_str(), static_cast<DataModel::ICaptureString*>(builder),
                                         m_referencedIds, 1) &&
                 result;
    }
    else
    {
        AddOwnedObject(*m_model, builder);
    }
    if (withFormat)
    {
        // The published format works directly on the converter used by the builder, so writing to
        // it changes how the numbers are formatted.
        auto* format =
            new StringWrapper(converter, &CParamValueToText::GetValueFormat,
                              &CParamValueToText::SetValueFormat, &converter->GetChangedEvent(), nullptr);
        CStringInfo& formatInfo = format->GetWritableInfo();
        formatInfo.SetName(formatName.c_str());
        result = ReadCompanionInfo(formatInfo, attributes, (p + "value_format").c_str()) && result;
        // ReadValueFormat has already run, so the default is the converter's format as the skin
        // configured it, not the one passed to its constructor.
        formatInfo.SetDefaultValue(converter->GetFormat());
        result = m_model->RegisterObject(formatName.c_str(), static_cast<DataModel::ICaptureString*>(format),
                                         m_referencedIds, 1) &&
                 result;
        // Links a later change of the format to the reapply command, which works on the builder.
        // The command and the helper that connects it to the event are both handed to the model,
        // because they must outlive this call. The out-of-bounds text is null if the skin gave
        // none.
        auto* reapply = new CEnumValuesReapplyCommand(*builder, outOfBounds);
        AddOwnedObject(*m_model, reapply);
        AddOwnedObject(*m_model, new CoreUtilities::CCallbackHelper(format->GetValueChangedEvent(), reapply));
    }
    return result;
}

// An invalid format is logged and leaves the converter's format as it was. The result is true even
// then, so a bad format alone does not fail the element. The other options are written in every
// case, with -1 for significant digits when the attribute is absent.
bool CSkinModelFactory::ReadValueFormat(CParamValueToText& converter,
                                        const Containers::IConstNamedAttributes& attributes,
                                        const char* prefix)
{
    const std::string p = prefix != nullptr ? prefix : "";
    if (const char* format = attributes.GetValue((p + "value_format").c_str()))
    {
        if (CParamValueToText::IsValidValueFormat(format))
        {
            converter.SetValueFormat(format);
        }
        else
        {
            Log(Core::IMessageLog::WarningLevel, std::string(m_parser->GetCurrentElementName()) + ", '" +
                                                     format + "' : Invalid value format. Using default.");
        }
    }
    converter.SetUseSuffix(attributes.IsTrue((p + "value_suffix").c_str()));
    converter.SetDropTrailingZeros(attributes.IsTrue((p + "drop_trailing_zeros").c_str()));
    converter.SetSignificantDigits(attributes.GetInt((p + "significant_digits").c_str(), -1));
    converter.SetAddSpaceAfterValue(attributes.IsTrue((p + "add_space_after_value").c_str()));
    return true;
}

// Replaces the template only if a content attribute exists, then configures the formatting of the
// numbers inside it through ReadValueFormat with the same prefix.
bool CSkinModelFactory::ReadDataToText(CParamDataToText& converter,
                                       const Containers::IConstNamedAttributes& attributes,
                                       const char* prefix)
{
    if (const char* content = attributes.GetValue(Prefixed(prefix, "content").c_str()))
    {
        converter.SetTemplate(content);
    }
    return ReadValueFormat(converter.GetNumberConverter(), attributes, prefix);
}

bool CSkinModelFactory::ReadStringInfo(IStringInfo& info, const Containers::IConstNamedAttributes& attributes,
                                       const char* prefix)
{
    const bool result = ReadObjectInfo(info, attributes, prefix);
    // Without this attribute the default already in info is kept.
    if (const char* text = attributes.GetValue("default"))
    {
        info.SetDefaultValue(text);
    }
    return result;
}

// The state is applied in every case, and it is on unless the attribute reads as false. The
// companion is added only for a non-empty id whose name is referenced: id "osc" and prefix "fx_"
// give the attribute "fx_enabled" and the object "osc.fx_enabled".
bool CSkinModelFactory::SetupEnabledAttribute(Core::IEnable& object,
                                              const Containers::IConstNamedAttributes& attributes,
                                              const char* prefix)
{
    const std::string a = Prefixed(prefix, "enabled");
    object.SetEnabled(!attributes.IsFalse(a.c_str()));
    const char* id = attributes.GetValue("id");
    if (id == nullptr || *id == '\0' || !IsReferenced(std::string(id) + "." + a))
    {
        return true;
    }
    const std::string name = std::string(id) + "." + a;
    // Built after SetEnabled, so the companion's default is the state the object has just been
    // given.
    CParamInfo info = BooleanCompanionInfo(name, "disabled;enabled", object.IsEnabled());
    const bool read = ReadCompanionInfo(info, attributes, a.c_str());
    info.SetMin(0.0);
    info.SetMax(1.0);
    info.SetType(kParamTypeBoolean);
    // The companion works through this pointer and the object's own change event, so the object
    // must live as long as the registered wrapper.
    Core::IEnable* target = &object;
    return m_model->RegisterObject(name.c_str(),
                                   DataModel::MakeCaptureValueWrapper(
                                       target, info, &Core::IConstEnable::IsEnabled,
                                       &Core::IEnable::SetEnabled, &object.GetEnableChangedEvent(), nullptr),
                                   m_referencedIds, 1) &&
           read;
}

bool CSkinModelFactory::SetupRefreshTimeAttribute(Core::IRefreshTime& object,
                                                  const Containers::IConstNamedAttributes& attributes,
                                                  const char* attribute)
{
    const std::string a = attribute != nullptr ? attribute : "refresh_time_ms";
    const int before = object.GetRefreshTime();
    // Passing the current time as fallback means an absent attribute leaves the object's refresh
    // time unchanged.
    object.SetRefreshTime(attributes.GetInt(a.c_str(), before));
    const char* id = attributes.GetValue("id");
    if (id == nullptr || *id == '\0' || !IsReferenced(std::string(id) + "." + a))
    {
        return true;
    }
    const std::string name = std::string(id) + "." + a;
    CParamInfo info(kParamTypeInteger, 0.0, 1000000.0, before, name.c_str(), "ms");
    // Unlike the two-state companions, this one also takes its range and default from attributes
    // such as "refresh_time_ms.max"; 0 to 1000000 is only the preset. The type is set again
    // afterwards, so it stays an integer.
    const bool read = ReadCompanionParamInfo(info, attributes, a.c_str());
    info.SetType(kParamTypeInteger);
    // Adapts the object to the getter and setter the wrapper needs. The model owns the adapter,
    // while the object itself is only referenced. No change event is passed to the wrapper.
    auto* value = new CRefreshTimeValue(object);
    AddOwnedObject(*m_model, value);
    return m_model->RegisterObject(name.c_str(),
                                   DataModel::MakeCaptureValueWrapper(value, info, &CRefreshTimeValue::Get,
                                                                      &CRefreshTimeValue::Set, nullptr,
                                                                      nullptr),
                                   m_referencedIds, 1) &&
           read;
}

// Follows the same steps as SetupEnabledAttribute, but with the opposite starting state: reverse
// is off unless the attribute reads as true.
bool CSkinModelFactory::SetupReverseAttribute(DataModel::IReverse& object,
                                              const Containers::IConstNamedAttributes& attributes,
                                              const char* prefix)
{
    const std::string a = Prefixed(prefix, "reverse");
    object.SetReverse(attributes.IsTrue(a.c_str()));
    const char* id = attributes.GetValue("id");
    if (id == nullptr || *id == '\0' || !IsReferenced(std::string(id) + "." + a))
    {
        return true;
    }
    const std::string name = std::string(id) + "." + a;
    CParamInfo info = BooleanCompanionInfo(name, "normal;reverse", object.IsReversed());
    const bool read = ReadCompanionInfo(info, attributes, a.c_str());
    // Keeps the companion a two-state value from 0, "normal", to 1, "reverse".
    info.SetMin(0.0);
    info.SetMax(1.0);
    info.SetType(kParamTypeBoolean);
    DataModel::IReverse* target = &object;
    // Registers the companion first and only then takes the outcome of reading its info into
    // account, so a failed read is reported without losing the object.
    return m_model->RegisterObject(
               name.c_str(),
               DataModel::MakeCaptureValueWrapper(target, info, &DataModel::IReverse::IsReversed,
                                                  &DataModel::IReverse::SetReverse,
                                                  &object.GetReverseChangedEvent(), nullptr),
               m_referencedIds, 1) &&
           read;
}
} // namespace Orvik::AppEngine

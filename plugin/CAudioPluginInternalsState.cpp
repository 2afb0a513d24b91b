/*
 * Writes the plug-in's settings to a stream of named values and objects and restores them from
 * one, with GetChunk and SetChunk doing so as XML text. The "ApplicativeContext" attribute decides
 * which parts take part: without it the stream is a host's chunk, while "Preset" and "Init" leave
 * some parts out. The flag of a stream marks it as partial, where missing inputs keep their
 * values; in a complete stream they take defaults. A refused object value does not end the
 * restore, but makes DeSerialize return false once the rest has been read. Names, order of nesting
 * and conditions must stay matched between Serialize and DeSerialize.
 */
#include "plugin/CAudioPluginInternals.h"

#include "datamodel/CDataModelPersistencyPolicy.h"
#include "datamodel/objects/CEmptyDynamicPropertyValue.h"
#include "datamodel/objects/ToParamRange.h"
#include "datamodel/serialization/MetaDataFlags.h"
#include "datamodel/serialization/ModelValues.h"
#include "dsp/CAudioDataPropertyValue.h"
#include "dsp/IAudioData.h"
#include "dsp/IFilter.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/core/CScopedLock.h"
#include "foundation/coreutilities/Paths.h"
#include "foundation/runtime/ClassRegistry.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "foundation/serialization/CEmptyDataObject.h"
#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "foundation/serialization/TRuntimeDeSerializer.h"
#include "foundation/serialization/TVectorDeSerializer.h"
#include "foundation/serialization/TVectorSerializer.h"
#include "foundation/serialization/TypedValue.h"
#include "plugin/BoundedReads.h"
#include "plugin/CAudioPluginDefaultSettings.h"
#include "plugin/CStateAccessScope.h"
#include "plugin/IAudioPluginDataPath.h"
#include "plugin/IPluginGUI.h"
#include "plugin/ISelfPluginFactory.h"
#include "plugin/TKeptInputValues.h"
#include "system/Folders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr int kStateVersion = 4;
constexpr const char* kContextName = "ApplicativeContext";
constexpr const char* kPresetContext = "Preset";
constexpr const char* kInitContext = "Init";
constexpr const char* kSettingPrefix = "setting";

const DataModel::IDataModelPersistencyPolicy* Policy()
{
    return &DataModel::CDataModelPersistencyPolicy::GetInstance();
}

// Whether object values are kept by reference rather than written or read.
bool ObjectValuesKept(const Containers::IConstNamedAttributes* attributes)
{
    // The presence of the attribute is enough; its text is not looked at.
    return attributes != nullptr &&
           attributes->GetValue(IObjectValuesKeeper::kObjectValuesKeptAttribute) != nullptr;
}

// Works on the live input lists under the parameter lock, for callers that set the attribute
// above. Serialize and DeSerialize then leave out exactly these three lists.
class CKeptObjectValues : public virtual IKeptObjectValues
{
public:
    CKeptObjectValues(CAudioPluginInternals& internals)
        : m_curves(internals.GetInputCurves(), internals.GetParamLock()),
          m_surfaces(internals.GetInputSurfaces(), internals.GetParamLock()),
          m_properties(internals.GetInputCustomProperties(), internals.GetParamLock())
    {
    }

    // All three lists are restored whatever the others return, and the results are added up.
    int Restore() override { return m_curves.Restore() + m_surfaces.Restore() + m_properties.Restore(); }

private:
    TKeptInputValues<CInputCurves> m_curves;
    TKeptInputValues<CInputSurfaces> m_surfaces;
    TKeptInputValues<CInputCustomProperties> m_properties;
};

// Missing attributes and a missing context both give an empty string, which DeSerialize takes for
// a host's own chunk.
std::string ContextOf(const Containers::IConstNamedAttributes* attributes)
{
    const char* value = attributes != nullptr ? attributes->GetValue(kContextName) : nullptr;
    return value != nullptr ? value : "";
}

// Only the exact text "true" locks; an absent attribute or another spelling does not.
bool ControllerLocked(const Containers::IConstNamedAttributes* attributes)
{
    const char* value = attributes != nullptr ? attributes->GetValue("host_controller_locked") : nullptr;
    return value != nullptr && std::strcmp(value, "true") == 0;
}

// Key("p", 3) is "p3". Stored values are thus tied to an input's position, so inserting or
// reordering inputs changes which stored value each one receives.
std::string Key(const char* prefix, int index)
{
    return prefix + std::to_string(index);
}

// A writer or reader of one nested object, made of a function.
class CWriter : public virtual Serialization::ISerialize
{
public:
    // The functions passed in this file capture locals by reference, so a writer must be used up
    // before the scope that made it ends.
    explicit CWriter(std::function<bool(Serialization::IWriteDataStream&)> write) : m_write(std::move(write))
    {
    }
    bool Serialize(Serialization::IWriteDataStream& stream) const override { return m_write(stream); }

private:
    std::function<bool(Serialization::IWriteDataStream&)> m_write;
};

class CReader : public virtual Serialization::IDeSerialize
{
public:
    // The same holds as for CWriter: the reader may not outlive the variables its function refers
    // to.
    explicit CReader(std::function<bool(const Serialization::IReadDataStream&)> read)
        : m_read(std::move(read))
    {
    }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override { return m_read(stream); }

private:
    std::function<bool(const Serialization::IReadDataStream&)> m_read;
};

// Reads the object of that name, or, in a complete stream that lacks it, the
// same reader over nothing so that every value takes its default.
bool ReadOrDefault(const Serialization::IReadDataStream& stream, const char* name,
                   Serialization::IDeSerialize& reader, const Serialization::IReadDataStream& empty)
{
    if (stream.ReadObject(name, reader))
    {
        return true;
    }
    // In a partial stream a missing object leaves the values alone. The false result says that the
    // named object was not read, even when the defaults have been applied.
    if (!stream.GetFlag())
    {
        reader.DeSerialize(empty);
    }
    return false;
}

// What a stored typed value says of itself before it is read.
class CTypedValueProbe : public virtual Serialization::IDeSerialize
{
public:
    // Looks only at the null mark and the class name, so that a value can be refused before an
    // object is made for it. It returns true even when both are missing, which lets an untyped
    // value still count as present.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        stream.ReadBool(Serialization::kTypedValueIsNull, isNull);
        char* text = nullptr;
        if (stream.ReadString(Serialization::kTypedValueType, text))
        {
            type.assign(text != nullptr ? text : "");
            hasType = true;
            // The stream hands over an array that belongs to the caller, so it is freed once
            // copied.
            delete[] text;
        }
        return true;
    }

    bool isNull = false;
    bool hasType = false;
    std::string type;
};

// The classes a stored value of an input may have. Curves and surfaces take
// any class registered for their interface; a custom property takes its
// default value's class and those its loaders create (the empty value and
// the audio data of an impulse response).
template <class V> bool IsAcceptedClass(const V&, const std::string&)
{
    return true;
}

template <>
bool IsAcceptedClass<DataModel::Objects::IDynamicPropertyValue>(
    const DataModel::Objects::IDynamicPropertyValue& defaultValue, const std::string& type)
{
    // A default value without a type id matches no stored class here; the two fixed classes are
    // still accepted.
    const char* defaultType = defaultValue.GetTypeId();
    return (defaultType != nullptr && type == defaultType) ||
           type == Runtime::TTypeIdentity<DataModel::Objects::CEmptyDynamicPropertyValue>::Id ||
           type == Runtime::TTypeIdentity<CAudioDataPropertyValue>::Id;
}

// Writes the objects of one input kind: "count", then per object its
// metadata record and, when the policy lets it, its value under prefix + i.
template <class Factories, class WriteValue>
bool WriteInputList(Serialization::IWriteDataStream& stream, Factories& factories, const char* prefix,
                    WriteValue writeValue)
{
    // The count is written, but the readers below do not loop by it; they only note whether it was
    // there.
    bool written = stream.WriteInt("count", factories.GetCount());
    for (int i = 0; i < factories.GetCount(); ++i)
    {
        const std::string key = Key(prefix, i);
        if (DataModel::WriteMetaData(stream, key.c_str(), &factories[i].GetInfo(), Policy()))
        {
            // The write stands left of the && so that it runs even after an earlier one failed;
            // one bad value does not cost the later ones.
            written = writeValue(stream, key.c_str(), factories[i]) && written;
        }
    }
    return written;
}

// Reads one object value of an input (curve, surface or custom property)
// into a private copy, which replaces the installed value only when it was
// read whole and its class is one the input takes. A missing value keeps
// the current one in a partial stream and takes the default in a complete
// one. False when a value was refused.
// Floats of the audio data a value holds: channels times frames.
std::int64_t HeldAudioFloats(const DataModel::Objects::IDynamicPropertyValue& value)
{
    const auto* audio =
        static_cast<const DSP::IAudioData*>(value.GetInterface(Runtime::TTypeIdentity<DSP::IAudioData>::Id));
    // A value without the audio interface counts as 0. The cast comes before the multiplication so
    // that the product is formed in 64 bits: 48000 frames of 2 channels give 96000.
    return audio != nullptr
               ? static_cast<std::int64_t>(audio->GetSamplesCount()) * audio->GetChannels().GetCount()
               : 0;
}

// A "self_plugin" custom property also takes the value that views the
// plug-in itself.
template <class Factory> bool IsSelfPluginClass(const Factory& factory, const std::string& type)
{
    // For curves and surfaces this branch is dropped at compile time and the answer is false. A
    // custom property must both carry the "self_plugin" mark and be offered exactly that class.
    if constexpr (std::is_same_v<typename Factory::Value, const DataModel::Objects::IDynamicPropertyValue&>)
    {
        return type == ISelfPluginValue::kValueClassId &&
               CAudioPluginInternalsBase::IsSelfPluginProperty(factory.GetInfo());
    }
    return false;
}

// Reads the key twice, first with the probe to decide whether and how to make an object, then with
// the real reader. audioFloats is the running total for the whole restore and grows only by values
// that pass the limit.
template <class V, class Factory>
bool ReadObjectValue(const Serialization::IReadDataStream& stream, const char* key, Factory& factory,
                     std::int64_t& audioFloats)
{
    CTypedValueProbe probe;
    if (!stream.ReadObject(key, probe))
    {
        // An absent value is never a refusal, so both cases return true.
        if (!stream.GetFlag())
        {
            factory.SetValue(factory.GetInfo().GetDefaultValue());
        }
        return true;
    }
    const V& defaultValue = factory.GetInfo().GetDefaultValue();
    // Three things are refused: a null value, a value without a class in a complete stream, and a
    // class this input does not take. Without a class in a partial stream, the value is read as a
    // change to the content of the current one.
    if (probe.isNull || (!probe.hasType && !stream.GetFlag()) ||
        (probe.hasType && !IsAcceptedClass<V>(defaultValue, probe.type) &&
         !IsSelfPluginClass(factory, probe.type)))
    {
        return false;
    }
    // A copy of the current value when the stream changes only its content
    // or the input refers to shared data ("is_reference"): the reader fills
    // it when it is of the stored class. Otherwise a new object of the stored
    // class, when the registry makes one.
    const bool fromCurrent = !probe.hasType || DataModel::IsReference(&factory.GetInfo());
    V* copy = fromCurrent ? nullptr
                          : static_cast<V*>(Runtime::CreateRegisteredObject(probe.type.c_str(),
                                                                            Runtime::TTypeIdentity<V>::Id));
    // Also the fallback for a stored class the registry did not create.
    if (copy == nullptr)
    {
        copy = factory.CreateValue();
    }
    // The reader gets the address of the pointer and may put another object in its place, so
    // target and copy have to be told apart afterwards.
    V* target = copy;
    Serialization::TRuntimeDeSerializer<V> reader(&target);
    const bool read = stream.ReadObject(key, reader) && target != nullptr;
    // When the reader exchanged the object, the first one still belongs to this function. A null
    // target is covered as well: the copy is freed here, and deleting null below has no effect.
    if (target != copy)
    {
        delete copy;
    }
    if (!read)
    {
        delete target;
        return false;
    }
    if constexpr (std::is_same_v<V, DataModel::Objects::IDynamicPropertyValue>)
    {
        // Every audio value is bounded when read; the whole state is bounded too.
        const std::int64_t floats = HeldAudioFloats(*target);
        // Compared with what is left, not with a sum, so that large counts cannot overflow. Were
        // the limit 100 with 70 used, 30 more would pass and 31 would be refused.
        if (floats > kMaxStateAudioFloats - audioFloats)
        {
            delete target;
            return false;
        }
        audioFloats += floats;
        // Prepared for the processing as every new value of the property.
        if (auto* prepare = factory.GetPostCreateCallback())
        {
            prepare->Execute(target);
        }
        factory.Replace(target);
    }
    else
    {
        factory.Adopt(target);
    }
    return true;
}

// Goes by the inputs the plug-in has: surplus stored objects are ignored, and missing ones are
// treated as absent values. Refusals are gathered in accepted, while the result only tells whether
// the list itself was complete.
template <class V, class Factories>
bool ReadObjectList(const Serialization::IReadDataStream& stream, Factories& factories, bool& accepted,
                    std::int64_t& audioFloats)
{
    int count = 0;
    const bool counted = stream.ReadInt("count", count);
    for (int i = 0; i < factories.GetCount(); ++i)
    {
        const std::string key = Key("obj", i);
        // The metadata record is read before the value, and when it answers false the value under
        // the same key is passed over.
        if (DataModel::ReadMetaData(stream, key.c_str(), &factories[i].GetInfo(), Policy()))
        {
            // The read stands left of the && so that a refusal does not keep the following objects
            // from being read.
            accepted = ReadObjectValue<V>(stream, key.c_str(), factories[i], audioFloats) && accepted;
        }
    }
    return counted || stream.GetFlag();
}

// Calls must come in pairs: DeSerialize opens the captures before it touches an input and closes
// them after the last reader has run.
template <class Factories> void ForEachCapture(Factories& factories, bool begin)
{
    for (int i = 0; i < factories.GetCount(); ++i)
    {
        if (begin)
        {
            factories[i].BeginCapture();
        }
        else
        {
            factories[i].EndCapture();
        }
    }
}

// Serves complete streams older than version 3, whose object lists are not read.
template <class Factories> void ResetToDefaults(Factories& factories)
{
    for (int i = 0; i < factories.GetCount(); ++i)
    {
        factories[i].SetValue(factories[i].GetInfo().GetDefaultValue());
    }
}
} // namespace

// Goes on after a failed write and reports it at the end. The results for the I/O configuration,
// the preset path and the program change settings are not counted.
bool CAudioPluginInternals::Serialize(Serialization::IWriteDataStream& stream) const
{
    // A value that views the plug-in itself writes no state from in here.
    const CStateAccessScope writing(static_cast<const CAudioPluginInternalsBase*>(this));
    // The cast reaches the input lists, the MIDI controller and the locks from a const method; the
    // plug-in's values are only read through it.
    auto& self = const_cast<CAudioPluginInternals&>(*this);
    // "Preset" gives the smallest state. "Init" adds the preset name, its path and the program
    // change settings, and another or an empty context also adds the I/O configuration.
    const std::string context = ContextOf(stream.GetContext());
    const bool preset = context == kPresetContext;
    const bool presetOrInit = preset || context == kInitContext;
    bool written = stream.WriteInt("version", kStateVersion);

    if (GetOptions().ioConfigSelection && !presetOrInit)
    {
        stream.WriteInt("selectedIOConfig", static_cast<int>(self.GetSelectedIOConfiguration().GetValue()));
    }
    if (!preset)
    {
        // Held over name and path together, so that both describe the same preset.
        const Core::CScopedLock lock(m_presetsLock);
        written = stream.WriteString("progName", m_programName.c_str()) && written;
        const std::vector<std::string> roots = PresetRoots();
        Core::CCharString path(m_presetPath.c_str());
        int root = -1;
        // Stores the path relative to the first root containing it, plus that root's number, so
        // the state still fits when the folders lie elsewhere. With the factory folder at /P, the
        // file /P/Bass/A.preset becomes "Bass/A.preset" with root 0. A file outside both roots
        // keeps its full path and gets -1.
        for (std::size_t i = 0; i < roots.size() && root < 0; ++i)
        {
            if (!roots[i].empty() && System::MakePathRelative(path, roots[i].c_str()))
            {
                root = static_cast<int>(i);
            }
        }
        // One kind of separator is stored; the reader normalizes the path again before using it.
        System::ToForwardSlashes(path);
        stream.WriteString("currentPresetFilePath", path.GetCString());
        stream.WriteInt("currentPresetFileRoot", root);
    }

    if (DataModel::WriteMetaData(stream, "MIDIController", &m_midiInfo, Policy()))
    {
        CMIDIController& midi = self.m_midi;
        const bool inputDefault = IsMIDIInputDefault();
        written = stream.WriteBool("MIDIInputDefault", inputDefault) && written;
        // While the default is in use, only the flag is stored. The reader then fetches the global
        // settings valid at the time of the restore, so later changes to them reach old states.
        if (!inputDefault)
        {
            const Serialization::TVectorSerializer inputs(midi.GetInputCCSettings().GetElements(),
                                                          kSettingPrefix);
            written = stream.WriteObject("MIDIInputSettings", inputs) && written;
            written =
                stream.WriteBool("midiOutForInputParamsEnabled", midi.IsMIDIOutForInputParamsEnabled()) &&
                written;
        }
        // Input and output settings are independent: either may follow the global defaults while
        // the other is stored in full.
        const bool outputDefault = IsMIDIOutputDefault();
        written = stream.WriteBool("MIDIOutputDefault", outputDefault) && written;
        if (!outputDefault)
        {
            const Serialization::TVectorSerializer outputs(midi.GetOutputCCSettings().GetElements(),
                                                           kSettingPrefix);
            written = stream.WriteObject("MIDIOutputSettings", outputs) && written;
        }
    }
    if (!preset)
    {
        stream.WriteInt("MIDIProgramChangeChannel", self.m_midi.GetProgramChangeChannel());
        stream.WriteObject("MIDINextPresetSetting", self.m_midi.GetNextPresetTriggerSetting());
        stream.WriteObject("MIDIPrevPresetSetting", self.m_midi.GetPreviousPresetTriggerSetting());
    }

    const CInputAdapters* adapters = GetInputAdapters();
    const auto& infos = GetInputParamsInfo();
    if (infos.GetCount() > 0)
    {
        const CWriter params(
            [&](Serialization::IWriteDataStream& out)
            {
                bool ok = out.WriteInt("count", infos.GetCount());
                for (int i = 0; i < infos.GetCount(); ++i)
                {
                    const std::string key = Key("p", i);
                    if (DataModel::WriteMetaData(out, key.c_str(), infos.GetAt(i), Policy()))
                    {
                        // An input without an adapter is written with its default, so every key
                        // the metadata lets through has a value.
                        const double value = adapters != nullptr && i < adapters->GetCount()
                                                 ? adapters->GetAt(i)->GetValue()
                                                 : infos.GetAt(i)->GetDefaultValue();
                        ok = out.WriteDouble(key.c_str(), value) && ok;
                    }
                }
                return ok;
            });
        written = stream.WriteObject("inputParams", params) && written;
    }
    if (self.GetInputStrings().GetCount() > 0)
    {
        const CWriter strings(
            [&](Serialization::IWriteDataStream& out)
            {
                return WriteInputList(out, self.GetInputStrings(), "s",
                                      [](Serialization::IWriteDataStream& o, const char* key, auto& factory)
                                      {
                                          // CreateValue returns an array of its own, which is
                                          // freed here after writing. A null text is stored as an
                                          // empty one.
                                          char* text = factory.CreateValue();
                                          const bool ok = o.WriteString(key, text != nullptr ? text : "");
                                          delete[] text;
                                          return ok;
                                      });
            });
        written = stream.WriteObject("inputStrings", strings) && written;
    }
    // Object values are written from a held reference, outside the lock.
    const auto writeObject = [this](Serialization::IWriteDataStream& o, const char* key, auto& factory)
    {
        // The added reference keeps the item alive if its value is replaced during the write. The
        // lock is thus held only for a moment, however large the object is.
        auto* item = [&]
        {
            const Core::CScopedLock lock(const_cast<CAudioPluginInternals*>(this)->GetParamLock());
            auto* current = factory.GetItem();
            if (current != nullptr)
            {
                current->AddRef();
            }
            return current;
        }();
        // An input without an item counts as a failed write and makes the whole result false.
        const bool ok = item != nullptr && o.WriteObject(key, Serialization::CTypeSerializer(&item->Get()));
        if (item != nullptr)
        {
            item->Release();
        }
        return ok;
    };
    const auto writeObjects = [&](const char* name, auto& factories)
    {
        if (factories.GetCount() > 0)
        {
            const CWriter list([&](Serialization::IWriteDataStream& out)
                               { return WriteInputList(out, factories, "obj", writeObject); });
            written = stream.WriteObject(name, list) && written;
        }
    };
    // When the caller keeps the values by reference, the three lists are left out altogether, not
    // written as empty.
    if (!ObjectValuesKept(stream.GetContext()))
    {
        writeObjects("inputCurves", self.GetInputCurves());
        writeObjects("inputSurfaces", self.GetInputSurfaces());
        writeObjects("inputCustomProperties", self.GetInputCustomProperties());
    }

    DSP::IFilter* filter = GetFilter();
    Serialization::ISerializable* internalState = filter != nullptr ? filter->GetInternalState() : nullptr;
    if (internalState != nullptr && HasDSPState())
    {
        // The outputs lock is held for the whole write, just as DeSerialize holds it while reading
        // the same object.
        const Core::CScopedLock lock(self.GetOutputsLock());
        written = stream.WriteObject("internalDSPState", *internalState) && written;
    }
    if (filter != nullptr && filter->GetOutputParamsInfo().GetCount() > 0)
    {
        const auto& outputs = filter->GetOutputParamsInfo();
        // Stores the metadata of the outputs and none of their values; a record the policy leaves
        // out is no failure.
        const CWriter metadata(
            [&](Serialization::IWriteDataStream& out)
            {
                for (int i = 0; i < outputs.GetCount(); ++i)
                {
                    DataModel::WriteMetaData(out, Key("p", i).c_str(), outputs.GetAt(i), Policy());
                }
                return true;
            });
        written = stream.WriteObject("outputParams", metadata) && written;
    }
    // Without a model maker the plug-in has no models: "model" stays empty.
    if (const IAudioPluginModel* model = GetPluginModel())
    {
        written = model->Serialize(stream) && written;
    }
    else
    {
        written =
            stream.WriteObject("model", CWriter([](Serialization::IWriteDataStream&) { return true; })) &&
            written;
    }
    // The cast gives null for a missing GUI as well as for one that has no state to write.
    auto* gui = dynamic_cast<const Serialization::ISerialize*>(GetGUI());
    if (IsGUIConnected() && gui != nullptr)
    {
        written = stream.WriteObject("GUI", *gui) && written;
    }
    return written;
}

// Opens the restoring mark, the GUI's restore and the captures, then reads the preset name and
// path, the controller and inputs, and last the outputs, the model and the GUI. There is no return
// before the end, and a new one would leave captures open and the restoring mark set.
bool CAudioPluginInternals::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const CStateAccessScope reading(static_cast<const CAudioPluginInternalsBase*>(this));
    SetRestoring(true);
    // Done before any value changes, so that the caches hold nothing from before the restore.
    m_midi.ResetValueCaches();
    // The pointer is fetched once and reused at the end, so begin and end reach the same GUI even
    // if its connection changes in between.
    IPluginGUI* gui = IsGUIConnected() ? GetGUI() : nullptr;
    if (gui != nullptr)
    {
        gui->BeginStateRestore();
    }
    const bool partial = stream.GetFlag();
    const Containers::IConstNamedAttributes* attributes = stream.GetContext();
    const std::string context = ContextOf(attributes);
    const bool preset = context == kPresetContext;
    const bool presetOrInit = preset || context == kInitContext;
    // A host restoring its own chunk hears no edit gestures.
    const bool hostChunk = context.empty();
    bool accepted = true;

    // Stays 0 when the stream has no version. A complete stream without one is therefore treated
    // like the oldest: strings and objects are reset, and no DSP state is read.
    int version = 0;
    stream.ReadInt("version", version);

    DSP::IFilter* filter = GetFilter();
    if (GetOptions().ioConfigSelection && !presetOrInit && filter != nullptr)
    {
        const int current = static_cast<int>(GetSelectedIOConfiguration().GetValue());
        // A missing entry keeps the selection in a partial stream and gives -1 in a complete one.
        int selected = partial ? current : -1;
        stream.ReadInt("selectedIOConfig", selected);
        const int configurations = filter->GetProcessInfo().GetIOConfigurations().GetCount();
        // With 3 configurations, -1 to 2 are accepted; another number leaves the selection as it
        // is.
        if (selected != current && selected >= -1 && selected < configurations)
        {
            GetSelectedIOConfiguration().SetValue(selected);
        }
    }

    CInputAdapters* adapters = GetInputAdapters();
    if (adapters != nullptr && !hostChunk)
    {
        for (int i = 0; i < adapters->GetCount(); ++i)
        {
            adapters->GetAt(i)->BeginCapture();
        }
    }
    // Unlike the numeric adapters above, these lists are captured for a host's chunk too.
    ForEachCapture(GetInputStrings(), true);
    ForEachCapture(GetInputCurves(), true);
    ForEachCapture(GetInputSurfaces(), true);
    ForEachCapture(GetInputCustomProperties(), true);

    if (!presetOrInit)
    {
        // What changed is noted under the lock and acted on after this block has released it,
        // because the calls further down notify listeners.
        bool pathChanged = false;
        bool nameChanged = false;
        bool noPath = false;
        {
            const Core::CScopedLock lock(m_presetsLock);
            char* text = nullptr;
            if (stream.ReadString("progName", text))
            {
                const std::string name(text != nullptr ? text : "");
                delete[] text;
                nameChanged = name != m_programName;
                m_programName = name;
            }
            const std::vector<std::string> roots = PresetRoots();
            text = nullptr;
            const bool hasPath = stream.ReadString("currentPresetFilePath", text);
            Core::CCharString stored;
            stored.Attach(text);
            // A complete stream with no path, or an empty one, clears the current path in the else
            // branch; a partial stream always comes in here.
            if (partial || (hasPath && !stored.IsEmpty()))
            {
                // Starts as the root of the current path, which is made relative along the way. A
                // partial stream that holds only a new root number therefore moves the same
                // relative path to the other folder.
                int root = -1;
                Core::CCharString current(m_presetPath.c_str());
                for (std::size_t i = 0; i < roots.size() && root < 0; ++i)
                {
                    if (!roots[i].empty() && System::MakePathRelative(current, roots[i].c_str()))
                    {
                        root = static_cast<int>(i);
                    }
                }
                stream.ReadInt("currentPresetFileRoot", root);
                Core::CCharString path = hasPath ? stored : current;
                System::NormalizePath(path);
                // Copied before path is made absolute, because the search in the sub-folder below
                // needs the relative text again.
                const Core::CCharString relative(path);
                // An absolute path is taken as stored, without looking at the roots.
                if (!path.IsEmpty() && !System::IsAbsolutePath(path.GetCString()))
                {
                    // The stored root first, then the others in order.
                    std::vector<int> order;
                    // A root number outside the list is ignored: 1 gives the order 1, 0, while -1
                    // or 5 gives 0, 1.
                    if (root >= 0 && root < static_cast<int>(roots.size()))
                    {
                        order.push_back(root);
                    }
                    for (int i = 0; i < static_cast<int>(roots.size()); ++i)
                    {
                        if (i != root)
                        {
                            order.push_back(i);
                        }
                    }
                    for (int i : order)
                    {
                        // The first root that has a folder is used, whether or not the file exists
                        // in it; the other only stands in for a root without a folder.
                        if (roots[static_cast<std::size_t>(i)].empty())
                        {
                            continue;
                        }
                        Core::CCharString candidate(path);
                        System::MakePathAbsolute(candidate, roots[static_cast<std::size_t>(i)].c_str());
                        path = candidate;
                        break;
                    }
                    // Factory presets that moved into the "Factory Presets" sub-folder.
                    if (m_defaultPresetSource != 0 && !System::FileExists(path.GetCString()) &&
                        !roots[0].empty())
                    {
                        // Tried only when the file was not found: "Bass/A.preset" is looked for as
                        // "Factory Presets/Bass/A.preset" below the factory folder, and taken only
                        // if it is there.
                        Core::CCharString moved(roots[0].c_str());
                        System::AppendPathComponent(moved, "Factory Presets");
                        System::AppendPathComponent(moved, relative.GetCString());
                        if (System::FileExists(moved.GetCString()))
                        {
                            path = moved;
                        }
                    }
                }
                const std::string resolved = path.GetCString();
                // Compared before the assignment, since an unchanged path needs no new lookup of
                // the index.
                pathChanged = resolved != m_presetPath;
                m_presetPath = resolved;
            }
            else
            {
                pathChanged = !m_presetPath.empty();
                m_presetPath.clear();
            }
            noPath = m_presetPath.empty();
        }
        if (pathChanged && noPath)
        {
            // A state of no preset file names no preset: the stored name stays.
            SetCurrentPresetIndex(-1);
        }
        else if (pathChanged)
        {
            // This sets the program name again from the listed preset or the file name, so with a
            // changed path the stored name does not last.
            UpdateCurrentPresetIndexFromPath();
        }
        else if (nameChanged)
        {
            // SetCurrentPresetIndex, which otherwise notifies, was not called on this path.
            m_presetChanged.Notify();
        }
    }

    // Carries the same attributes and flag as the real stream, so a reader run over it decides on
    // missing values in the same way.
    Serialization::CEmptyDataObject empty(attributes, partial);
    {
        // Held over the controller, the inputs and the DSP state, so that another holder of this
        // lock does not find them half restored. The outputs, the model and the GUI follow after
        // its release.
        const Core::CScopedLock paramLock(GetParamLock());
        // A host that locks the controller keeps its settings and its lock.
        const bool controllerLocked = ControllerLocked(attributes);
        const Runtime::INamedObjectsFactory* midiMetadata = m_midiInfo.GetMetaData();
        DataModel::ICaptureParam* lockedItem = DataModel::FindLockedMetaData(midiMetadata);
        // Remembered first because reading the metadata can overwrite it; it is put back below
        // when the host has locked the controller.
        const double lockedValue = lockedItem != nullptr ? lockedItem->GetValue() : 0.0;
        const bool readController = DataModel::ReadMetaData(stream, "MIDIController", &m_midiInfo, Policy());
        if (lockedItem != nullptr)
        {
            if (controllerLocked)
            {
                lockedItem->SetValue(lockedValue);
            }
            // The item found above has to be handed back whether or not its value was restored.
            midiMetadata->DestroyObject(lockedItem, Runtime::TTypeIdentity<DataModel::ICaptureParam>::Id);
        }
        if (readController && !controllerLocked)
        {
            // Starts from the current setting, so a stream without this entry leaves it unchanged,
            // even a complete one.
            bool inputDefault = IsMIDIInputDefault();
            stream.ReadBool("MIDIInputDefault", inputDefault);
            SetMIDIInputDefault(inputDefault);
            if (inputDefault)
            {
                // Follows the global settings again, replacing whatever the controller held for
                // its inputs.
                m_settings.GetGlobalSettings().GetInputCCSettings(m_midi.GetInputSettings());
            }
            else
            {
                Serialization::TVectorDeSerializer inputs(m_midi.GetInputCCSettings().GetElements(),
                                                          kSettingPrefix);
                stream.ReadObject("MIDIInputSettings", inputs);
                // When the entry is missing, a partial stream keeps the current setting, while a
                // complete one turns it off.
                bool midiOut = partial && m_midi.IsMIDIOutForInputParamsEnabled();
                stream.ReadBool("midiOutForInputParamsEnabled", midiOut);
                m_midi.SetMIDIOutForInputParamsEnabled(midiOut);
            }
            bool outputDefault = IsMIDIOutputDefault();
            stream.ReadBool("MIDIOutputDefault", outputDefault);
            SetMIDIOutputDefault(outputDefault);
            if (outputDefault)
            {
                m_settings.GetGlobalSettings().GetOutputCCSettings(m_midi.GetOutputSettings());
            }
            else
            {
                Serialization::TVectorDeSerializer outputs(m_midi.GetOutputCCSettings().GetElements(),
                                                           kSettingPrefix);
                stream.ReadObject("MIDIOutputSettings", outputs);
            }
        }
        // The same condition as in Serialize, with the host's lock added: a preset does not change
        // how presets are selected over MIDI.
        if (!preset && !controllerLocked)
        {
            int channel = m_midi.GetProgramChangeChannel();
            if (stream.ReadInt("MIDIProgramChangeChannel", channel))
            {
                // Brought into the range -1 to 16 first: a stored 99 becomes 16 and a stored -5
                // becomes -1.
                m_midi.SetProgramChangeChannel(std::clamp(channel, -1, 16));
            }
            else if (!partial && std::strcmp(GetGUIConnections().GetFormatName(), "SelfBuiltin") != 0)
            {
                // Only for a complete stream without a channel, and not for the "SelfBuiltin"
                // format, which keeps the channel it has.
                m_midi.SetProgramChangeChannel(m_settings.GetGlobalSettings().GetProgramChangeChannel());
            }
            const auto readTrigger = [&](const char* name, CMIDIActionTriggerSetting& trigger)
            {
                // A missing trigger is cleared to a newly made setting in a complete stream and
                // kept in a partial one.
                if (!stream.ReadObject(name, trigger) && !partial)
                {
                    trigger = CMIDIActionTriggerSetting();
                }
            };
            readTrigger("MIDINextPresetSetting", m_midi.GetNextPresetTriggerSetting());
            readTrigger("MIDIPrevPresetSetting", m_midi.GetPreviousPresetTriggerSetting());
        }

        const auto& infos = GetInputParamsInfo();
        if (infos.GetCount() > 0 && adapters != nullptr)
        {
            CReader params(
                [&](const Serialization::IReadDataStream& in)
                {
                    int count = 0;
                    const bool counted = in.ReadInt("count", count);
                    // Bound by the plug-in's own parameters and adapters; the stored count only
                    // affects the result.
                    for (int i = 0; i < infos.GetCount() && i < adapters->GetCount(); ++i)
                    {
                        const std::string key = Key("p", i);
                        const DataModel::Objects::IConstParamInfo& info = *infos.GetAt(i);
                        if (!DataModel::ReadMetaData(in, key.c_str(), &info, Policy()))
                        {
                            continue;
                        }
                        // Begins as the default, which is what a complete stream without this key
                        // ends up setting.
                        double value = info.GetDefaultValue();
                        const bool found = in.ReadDouble(key.c_str(), value);
                        if (!found && in.GetFlag())
                        {
                            continue;
                        }
                        // The stored number may not fit the parameter's range, so it is brought
                        // into it before it is set.
                        adapters->GetAt(i)->SetValue(DataModel::Objects::ToParamRange(info, value));
                    }
                    return counted || in.GetFlag();
                });
            ReadOrDefault(stream, "inputParams", params, empty);
        }

        // A partial stream is read here whatever its version, since it may name only a few values
        // and carry no version at all.
        if (version >= 3 || partial)
        {
            if (GetInputStrings().GetCount() > 0)
            {
                CReader strings(
                    [&](const Serialization::IReadDataStream& in)
                    {
                        int count = 0;
                        const bool counted = in.ReadInt("count", count);
                        auto& factories = GetInputStrings();
                        for (int i = 0; i < factories.GetCount(); ++i)
                        {
                            const std::string key = Key("s", i);
                            if (!DataModel::ReadMetaData(in, key.c_str(), &factories[i].GetInfo(), Policy()))
                            {
                                continue;
                            }
                            char* text = nullptr;
                            if (in.ReadString(key.c_str(), text))
                            {
                                // The text is freed in the next step, so SetValue must not hold on
                                // to the pointer.
                                factories[i].SetValue(text != nullptr ? text : "");
                                delete[] text;
                            }
                            else if (!in.GetFlag())
                            {
                                factories[i].SetValue(factories[i].GetInfo().GetDefaultValue());
                            }
                        }
                        return counted || in.GetFlag();
                    });
                ReadOrDefault(stream, "inputStrings", strings, empty);
            }
            // One total for all lists of this restore, handed down by reference; only custom
            // properties add to it, so many moderate impulse responses are limited together.
            std::int64_t audioFloats = 0;
            // The kind argument is a null pointer that serves only to pass the value type V; it is
            // never followed.
            const auto readObjects = [&](const char* name, auto& factories, auto* kind)
            {
                using V = std::remove_pointer_t<decltype(kind)>;
                if (factories.GetCount() == 0)
                {
                    return;
                }
                CReader list([&](const Serialization::IReadDataStream& in)
                             { return ReadObjectList<V>(in, factories, accepted, audioFloats); });
                ReadOrDefault(stream, name, list, empty);
            };
            // Values the caller keeps are not touched at all, not even set to defaults for being
            // absent.
            if (!ObjectValuesKept(attributes))
            {
                readObjects("inputCurves", GetInputCurves(), static_cast<Math::IFunction*>(nullptr));
                readObjects("inputSurfaces", GetInputSurfaces(),
                            static_cast<Math::IBinaryFunction*>(nullptr));
                readObjects("inputCustomProperties", GetInputCustomProperties(),
                            static_cast<DataModel::Objects::IDynamicPropertyValue*>(nullptr));
            }
        }
        else
        {
            // No capture is missing here, as these resets still run between the begin and end
            // calls.
            ResetToDefaults(GetInputStrings());
            ResetToDefaults(GetInputCurves());
            ResetToDefaults(GetInputSurfaces());
            // A property that holds the plug-in itself keeps its value.
            auto& properties = GetInputCustomProperties();
            for (int i = 0; i < properties.GetCount(); ++i)
            {
                if (DataModel::ReadMetaDataParam(properties[i].GetInfo().GetMetaData(), "self_plugin", 0.0) ==
                    0.0)
                {
                    properties[i].SetValue(properties[i].GetInfo().GetDefaultValue());
                }
            }
        }

        Serialization::ISerializable* internalState =
            filter != nullptr ? filter->GetInternalState() : nullptr;
        // A complete stream needs at least version 4 for this object; with version 3 the inputs
        // are restored and the DSP state stays as it is.
        if (internalState != nullptr && HasDSPState() && (version >= 4 || partial))
        {
            // Taken while the parameter lock is held. Code that needs both must take them in this
            // order, or two threads could wait for each other.
            const Core::CScopedLock outputsLock(GetOutputsLock());
            if (stream.ReadObject("internalDSPState", *internalState))
            {
                // Marked only when the state was actually read, and while both locks are still
                // held.
                MarkStateResetPending();
            }
        }
    }

    if (filter != nullptr && filter->GetOutputParamsInfo().GetCount() > 0)
    {
        const auto& outputs = filter->GetOutputParamsInfo();
        // Returns true even if no record is found, as only metadata is read and a gap in it is no
        // failure.
        CReader metadata(
            [&](const Serialization::IReadDataStream& in)
            {
                for (int i = 0; i < outputs.GetCount(); ++i)
                {
                    DataModel::ReadMetaData(in, Key("p", i).c_str(), outputs.GetAt(i), Policy());
                }
                return true;
            });
        ReadOrDefault(stream, "outputParams", metadata, empty);
    }
    // A model object that cannot be read leaves the model as it was and
    // fails the restore.
    if (IAudioPluginModel* model = GetPluginModel())
    {
        // The model is read first in the expression, so it is restored even when an input value
        // was refused before.
        accepted = model->DeSerialize(stream) && accepted;
    }
    // Null both without a connected GUI and for a GUI that reads no state; either way this part is
    // passed over.
    auto* guiReader = dynamic_cast<Serialization::IDeSerialize*>(gui);
    if (guiReader != nullptr)
    {
        ReadOrDefault(stream, "GUI", *guiReader, empty);
    }

    // Closed only now, after the last reader has run, so that each input's changes lie within one
    // capture.
    ForEachCapture(GetInputStrings(), false);
    ForEachCapture(GetInputCurves(), false);
    ForEachCapture(GetInputSurfaces(), false);
    ForEachCapture(GetInputCustomProperties(), false);
    // The condition has to match the one that opened these captures, or begin and end would not
    // pair up.
    if (adapters != nullptr && !hostChunk)
    {
        for (int i = 0; i < adapters->GetCount(); ++i)
        {
            adapters->GetAt(i)->EndCapture();
        }
    }
    if (gui != nullptr)
    {
        gui->EndStateRestore();
    }
    // Cleared last, so that the end of the captures and of the GUI's restore still falls within
    // the restoring phase.
    SetRestoring(false);
    return accepted;
}

// The caller owns the result and calls Restore on it to put the kept values back.
std::unique_ptr<IKeptObjectValues> CAudioPluginInternals::KeepObjectValues()
{
    return std::make_unique<CKeptObjectValues>(*this);
}

// No context is set, so the full state for a host is written. On failure the chunk is emptied, so
// no older content is mistaken for a state. With saving turned off, the text holds an empty
// "Preset" document.
bool CAudioPluginInternals::GetChunk(std::vector<char>& chunk) const
{
    Serialization::CXmlDataObject state("Preset", Serialization::kXmlAttributes);
    if (GetOptions().saveState && !Serialize(state))
    {
        chunk.clear();
        return false;
    }
    return state.ToText(chunk);
}

// The text is cut at its first zero: of 100 bytes with a zero at position 80, 80 are parsed, and
// without a zero all 100. False has two meanings: text that is empty or cannot be parsed changes
// nothing, while a value refused during the restore leaves the others restored.
bool CAudioPluginInternals::SetChunk(const char* text, std::size_t size)
{
    if (text == nullptr || size == 0)
    {
        return false;
    }
    // A chunk ends with its terminating zero; the parser reads up to it.
    const std::size_t length = std::find(text, text + size, '\0') - text;
    Serialization::CXmlDataObject chunk("Preset", Serialization::kXmlAttributes);
    if (!chunk.Parse(text, length))
    {
        return false;
    }
    // Refused in part, the rest is restored: a restore all the same.
    const bool accepted = DeSerialize(chunk);
    AnnounceRestore();
    return accepted;
}
} // namespace Orvik::Audio::Plugin

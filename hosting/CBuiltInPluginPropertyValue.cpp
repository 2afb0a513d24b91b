/*
 * Holds an in-process plug-in with its identifier, name and state, so that the state can outlive
 * the instance. Loads caused by new metadata, a read stream, Reload or a self factory go through
 * LoadPluginByID, which picks the source of the instance, and on to AttachInstance, which swaps it
 * in. Between instances m_pending carries the state as XML text: it is filled when an instance is
 * let go, or by DeSerialize when none could be made, and is gone once the next one is attached.
 */
#include "hosting/CBuiltInPluginPropertyValue.h"

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/core/MTRefCountItem.h"
#include "foundation/core/OwnedPtr.h"
#include "foundation/runtime/ClassRegistry.h"
#include "foundation/runtime/INamedObjectsFactory.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "foundation/serialization/TextEncodings.h"
#include "hosting/PluginValueText.h"

#include <cstring>

namespace Orvik::Audio::PluginHost
{
namespace
{
constexpr const char* kStateRoot = "Root";
constexpr const char* kControllerLocked = "host_controller_locked";

bool IsPresetContext(const Serialization::IReadDataStream& stream)
{
    const Containers::IConstNamedAttributes* context = stream.GetContext();
    const char* value = context != nullptr ? context->GetValue("ApplicativeContext") : nullptr;
    return value != nullptr && std::strcmp(value, "Preset") == 0;
}

// Makes an instance through the class registry; foreign code that throws
// makes none.
Plugin::IAudioPlugin* CreateRegisteredPlugin(const char* pluginId)
{
    try
    {
        return static_cast<Plugin::IAudioPlugin*>(
            Runtime::CreateRegisteredObject(pluginId, Runtime::TTypeIdentity<Plugin::IAudioPlugin>::Id));
    }
    catch (...)
    {
        return nullptr;
    }
}
} // namespace

// The copy gets its own pending text, since each value uses that up separately, but shares the
// lock and the factory, adding one reference to each for its own destructor to give back.
CBuiltInPluginPropertyValue::CBuiltInPluginPropertyValue(const CBuiltInPluginPropertyValue& other)
    : CAudioPluginPropertyValue(other), m_name(other.m_name), m_pluginId(other.m_pluginId),
      m_pending(other.m_pending != nullptr ? std::make_unique<std::string>(*other.m_pending) : nullptr),
      m_controllerLock(other.m_controllerLock)
{
    if (m_controllerLock != nullptr)
    {
        m_controllerLock->AddRef();
    }
    SetSelfFactory(other.m_selfFactory);
}

CBuiltInPluginPropertyValue::~CBuiltInPluginPropertyValue()
{
    ReleasePlugin();
    if (m_controllerLock != nullptr)
    {
        m_controllerLock->Release();
    }
    SetSelfFactory(nullptr);
}

// Encodes "plugin" plus the identifier, so the state of "abc" is stored under the encoding of
// "pluginabc". Serialize and DeSerialize must build the same key, or a saved state is not found
// again.
std::string CBuiltInPluginPropertyValue::StateKey(const std::string& pluginId)
{
    const std::string plain = "plugin" + pluginId;
    char* encoded = Serialization::EncodeBase64Name(plain.data(), plain.size());
    std::string key(encoded != nullptr ? encoded : "");
    delete[] encoded;
    return key;
}

const char* CBuiltInPluginPropertyValue::GetTypeId() const
{
    return Runtime::TTypeIdentity<CBuiltInPluginPropertyValue>::Id;
}

const void* CBuiltInPluginPropertyValue::GetInterface(const char* typeId) const
{
    return const_cast<CBuiltInPluginPropertyValue*>(this)->GetInterface(typeId);
}

void* CBuiltInPluginPropertyValue::GetInterface(const char* typeId)
{
    if (typeId != nullptr && std::strcmp(typeId, Runtime::TTypeIdentity<Plugin::ISelfPluginValue>::Id) == 0)
    {
        // The cast moves the pointer to the interface part of the object; an unadjusted address
        // would be wrong once it has passed through void*.
        return static_cast<Plugin::ISelfPluginValue*>(this);
    }
    if (typeId != nullptr && std::strcmp(typeId, GetTypeId()) == 0)
    {
        return this;
    }
    return CAudioPluginPropertyValue::GetInterface(typeId);
}

Core::CCharString CBuiltInPluginPropertyValue::GetPluginName() const
{
    std::string name = m_name;
    CallPlugin([&](Plugin::IAudioPlugin& plugin) { name = plugin.GetInfo().GetName(); });
    return Core::CCharString(name.c_str());
}

// The other value must be of this class, because the cast is not checked. An empty pending text
// does not match an absent one.
bool CBuiltInPluginPropertyValue::DescribesSamePlugin(const CAudioPluginPropertyValue& other) const
{
    const auto& value = static_cast<const CBuiltInPluginPropertyValue&>(other);
    const bool samePending = (m_pending == nullptr) == (value.m_pending == nullptr) &&
                             (m_pending == nullptr || *m_pending == *value.m_pending);
    return value.m_pluginId == m_pluginId && samePending;
}

void CBuiltInPluginPropertyValue::SetSelfFactory(Plugin::ISelfPluginFactory* factory)
{
    // The new reference is taken before the old one is released, so passing the factory already
    // held cannot bring its count to zero in between.
    if (factory != nullptr)
    {
        factory->AddRef();
    }
    if (m_selfFactory != nullptr)
    {
        m_selfFactory->Release();
    }
    m_selfFactory = factory;
}

void CBuiltInPluginPropertyValue::ConnectMetadata(const Runtime::INamedObjectsFactory* metadata)
{
    CAudioPluginPropertyValue::ConnectMetadata(metadata);
    if (m_controllerLock != nullptr)
    {
        m_controllerLock->Release();
        m_controllerLock = nullptr;
    }
    if (metadata == nullptr)
    {
        return;
    }
    auto* locked = static_cast<DataModel::IConstCaptureParam*>(metadata->Create(
        kControllerLocked, Runtime::TTypeIdentity<DataModel::IConstCaptureParam>::Id, nullptr));
    if (locked != nullptr)
    {
        m_controllerLock = new Core::MTRefCountItem<DataModel::IConstCaptureParam&,
                                                    Core::OwnedPtr<DataModel::IConstCaptureParam>>(locked);
    }
    auto* factory = static_cast<Plugin::ISelfPluginFactory*>(
        metadata->Create(Plugin::ISelfPluginFactory::kMetadataName,
                         Runtime::TTypeIdentity<Plugin::ISelfPluginFactory>::Id, nullptr));
    if (factory != nullptr)
    {
        SetSelfFactory(factory);
        metadata->DestroyObject(factory, Runtime::TTypeIdentity<Plugin::ISelfPluginFactory>::Id);
        // A value read before it met the factory loads the plug-in now.
        if (GetPlugin() == nullptr && !m_pluginId.empty() && m_pluginId == m_selfFactory->GetPluginId())
        {
            LoadPluginByID(m_pluginId.c_str());
        }
    }
}

// Drops the lock but keeps the self factory, so a later load still asks it first.
void CBuiltInPluginPropertyValue::DisconnectMetadata()
{
    CAudioPluginPropertyValue::DisconnectMetadata();
    if (m_controllerLock != nullptr)
    {
        m_controllerLock->Release();
        m_controllerLock = nullptr;
    }
}

bool CBuiltInPluginPropertyValue::AttachSelfPlugin(Plugin::ISelfPluginFactory& factory)
{
    SetSelfFactory(&factory);
    return LoadPluginByID(factory.GetPluginId());
}

bool CBuiltInPluginPropertyValue::InstanceState(std::string& text) const
{
    bool written = false;
    CallPlugin(
        [&](Plugin::IAudioPlugin& plugin)
        {
            Serialization::CXmlDataObject data(kStateRoot, Serialization::kXmlAttributes);
            std::vector<char> printed;
            if (plugin.Serialize(data) && data.ToText(printed))
            {
                text.assign(printed.data());
                written = true;
            }
        });
    return written;
}

// Needs a held instance, which both callers make sure of. The running plug-in's own view answers
// true without parsing, so DeSerialize does not take the skipped state for a failed read.
bool CBuiltInPluginPropertyValue::ApplyState(const char* text, const Serialization::IReadDataStream* context)
{
    if (GetInstance()->IsRunningPlugin())
    {
        return true;
    }
    Serialization::CXmlDataObject data(kStateRoot, Serialization::kXmlAttributes);
    if (!data.Parse(text))
    {
        return false;
    }
    // Declared out here because data is given its address, which must stay valid until DeSerialize
    // has run.
    Containers::CNamedAttributes attributes;
    if (context != nullptr && IsPresetContext(*context) && m_controllerLock != nullptr &&
        m_controllerLock->Get().GetValue() != 0.0)
    {
        attributes.SetAttribute(kControllerLocked, "true");
        data.SetContext(&attributes);
    }
    bool applied = false;
    CallPlugin([&](Plugin::IAudioPlugin& plugin) { applied = plugin.DeSerialize(data); });
    return applied;
}

void CBuiltInPluginPropertyValue::AttachInstance(Plugin::IAudioPlugin* instance, const char* pluginId,
                                                 bool runningPlugin)
{
    if (instance == nullptr)
    {
        // A non-null m_pending, even an empty one, is also what lets DeSerialize store a state
        // while no instance exists. If the current instance cannot write its state, the earlier
        // text stays.
        if (m_pending == nullptr)
        {
            m_pending = std::make_unique<std::string>();
        }
        std::string state;
        if (GetPlugin() != nullptr && InstanceState(state))
        {
            *m_pending = std::move(state);
        }
    }
    m_pluginId = pluginId != nullptr ? pluginId : "";
    ReleasePlugin();
    if (instance == nullptr)
    {
        return;
    }
    SetPlugin(instance, runningPlugin);
    CallPlugin([&](Plugin::IAudioPlugin& plugin) { m_name = plugin.GetInfo().GetName(); });
    // The state goes in before the processor is prepared. The text is dropped whatever ApplyState
    // returns, so it is tried only once.
    if (m_pending != nullptr)
    {
        ApplyState(m_pending->c_str(), nullptr);
        m_pending.reset();
    }
    if (GetRequestedSetup().sampleRate > 0.0)
    {
        PrepareProcessor(false);
    }
}

bool CBuiltInPluginPropertyValue::LoadPluginByID(const char* pluginId)
{
    // Copied first because callers pass m_pluginId's own buffer, which AttachInstance assigns to.
    const std::string id = pluginId != nullptr ? pluginId : "";
    Plugin::IAudioPlugin* instance = nullptr;
    bool self = false;
    if (m_selfFactory != nullptr)
    {
        instance = m_selfFactory->CreateInstance(id.c_str());
        self = instance != nullptr;
    }
    if (instance == nullptr)
    {
        instance = CreateRegisteredPlugin(id.c_str());
    }
    // A pending state belongs to the old identifier and has to go before AttachInstance, which
    // would apply it to the new plug-in: with text waiting for "A" and "B" created, B starts
    // without it. For an unchanged identifier it is kept and applied.
    if (id != m_pluginId)
    {
        if (instance != nullptr)
        {
            m_pending.reset();
        }
        m_name.clear();
    }
    AttachInstance(instance, id.c_str(), self);
    return GetPlugin() != nullptr;
}

// Attaching null first stores the current state in m_pending and lets the old instance go. The
// load under the same identifier then applies that state to the new instance, or leaves it waiting
// if none can be made.
bool CBuiltInPluginPropertyValue::Reload()
{
    AttachInstance(nullptr, m_pluginId.c_str());
    return LoadPluginByID(m_pluginId.c_str());
}

bool CBuiltInPluginPropertyValue::Serialize(Serialization::IWriteDataStream& stream) const
{
    WriteProcessingSettings(stream);
    stream.WriteString("type", "Builtin");
    stream.WriteString("pluginID", m_pluginId.c_str());
    std::string state;
    bool saved = false;
    // While an instance exists it is the only source, so one that cannot write its state gives
    // "savedState" false. Without one, the pending text is written back, so saving does not lose
    // the state of a plug-in that could not be made.
    if (GetPlugin() != nullptr)
    {
        saved = InstanceState(state);
    }
    else if (m_pending != nullptr && !m_pluginId.empty())
    {
        state = *m_pending;
        saved = true;
    }
    stream.WriteBool("savedState", saved);
    if (saved)
    {
        stream.WriteString(StateKey(m_pluginId).c_str(), state.c_str());
    }
    stream.WriteString("pluginName", GetPluginName().GetCString());
    return true;
}

bool CBuiltInPluginPropertyValue::DeSerialize(const Serialization::IReadDataStream& stream)
{
    bool routingChanged = false;
    bool oversamplingChanged = false;
    if (!ReadProcessingSettings(stream, routingChanged, oversamplingChanged))
    {
        return false;
    }
    const bool partial = stream.GetFlag();
    std::string type;
    const bool hasType = ReadText(stream, "type", type);

    std::string id = partial ? m_pluginId : std::string();
    const bool hasId = ReadText(stream, "pluginID", id);
    // With the identifier unchanged, a change of routing or oversampling rebuilds the instance
    // once a sample rate is known, and Reload carries its state over.
    if (hasId && id != m_pluginId)
    {
        LoadPluginByID(id.c_str());
    }
    else if (GetPlugin() != nullptr && (routingChanged || oversamplingChanged) &&
             GetRequestedSetup().sampleRate > 0.0)
    {
        Reload();
    }

    bool saved = partial;
    const bool hasSaved = stream.ReadBool("savedState", saved);
    bool stateRead = true;
    if (saved)
    {
        // Runs after the load, so the state reaches the instance just made, or m_pending when none
        // could be made.
        std::string state;
        stateRead = ReadText(stream, StateKey(id).c_str(), state);
        if (stateRead && GetPlugin() != nullptr)
        {
            stateRead = ApplyState(state.c_str(), &stream);
        }
        else if (stateRead && m_pending != nullptr)
        {
            *m_pending = std::move(state);
        }
    }

    if (!ReadText(stream, "pluginName", m_name) && !partial)
    {
        m_name.clear();
    }
    // In a full stream "savedState" false still succeeds, as stateRead starts true; with
    // "savedState" true, a missing or refused state gives false although the plug-in stays loaded.
    // A partial stream that gets this far succeeds whatever it leaves out.
    return partial || (hasType && hasId && hasSaved && stateRead);
}
} // namespace Orvik::Audio::PluginHost

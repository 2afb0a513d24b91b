// The "GUI" record of the plug-in state: which skin, at which zoom, whether
// the preset was modified, and the skin's own state.
#include "plugin/gui/controller/CAudioPluginSkinGUI.h"

#include "plugin/gui/controller/CFunctionCommand.h"
#include "plugin/gui/controller/SkinPaths.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/core/CScopedLock.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <cstring>
#include <memory>

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr int kRecordVersion = 1;
constexpr double kPercent = 100.0;

bool IsPresetContext(const Containers::IConstNamedAttributes* context)
{
    if (context == nullptr)
        return false;
    const char* value = context->GetValue("ApplicativeContext");
    return value != nullptr && std::strcmp(value, "Preset") == 0;
}
} // namespace

// What a state read on another thread leaves for the window's thread.
struct CAudioPluginSkinGUI::CTempState
{
    CSkinSettings settings;
    AppEngine::CModelState state;
};

// Reads the skin widget's record into a model state of its own.
class CAudioPluginSkinGUI::CStateReader : public Serialization::IDeSerialize
{
public:
    explicit CStateReader(AppEngine::CModelState& state) : m_state(state) {}
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        return stream.ReadObject("state", m_state);
    }

private:
    AppEngine::CModelState& m_state;
};

bool CAudioPluginSkinGUI::Serialize(Serialization::IWriteDataStream& stream) const
{
    return SerializeSkinSettings(stream);
}

bool CAudioPluginSkinGUI::SerializeSkinSettings(Serialization::IWriteDataStream& stream) const
{
    {
        Core::CScopedLock lock(m_lock);
        WriteSkinFields(stream);
    }
    // The skin's own state is written without the lock: it reaches the
    // skin's model, which other locks guard.
    return stream.WriteObject("skin", m_widget);
}

void CAudioPluginSkinGUI::WriteSkinFields(Serialization::IWriteDataStream& stream) const
{
    stream.WriteInt("version", kRecordVersion);
    stream.WriteBool("useDefault", m_useDefaultSkin);
    if (!m_useDefaultSkin)
    {
        const std::string portable =
            ToPortableSkinPath(m_chosenSkinPath, m_connections.GetDataPaths(), m_dataFolder);
        stream.WriteString("skinFile", portable.c_str());
    }
    if (!IsPresetContext(stream.GetContext()))
        stream.WriteDouble("skinZoom", m_skinZoom);
    const bool modified = m_presetModified.load();
    stream.WriteBool("changedSincePresetLoaded", modified);
}

std::string CAudioPluginSkinGUI::ConfinedSkinPath(const std::string& path) const
{
    const CSkinRoots roots = GetSkinRoots(m_connections.GetDataPaths(), m_dataFolder);
    return IsFileInside(path, ".xml", roots.factory, roots.user) ? NormalizeSkinPath(path) : std::string();
}

void CAudioPluginSkinGUI::ReadSkinSettings(const Serialization::IReadDataStream& stream,
                                           CSkinSettings& settings) const
{
    Core::CScopedLock lock(m_lock);
    settings.useDefault = m_useDefaultSkin;
    settings.path = m_chosenSkinPath;
    settings.zoom = m_skinZoom;
    const bool merge = stream.GetFlag();

    int version = 0;
    if (!stream.ReadInt("version", version))
        version = 0;
    bool useDefault = settings.useDefault;
    const bool flagRead = stream.ReadBool("useDefault", useDefault);
    if (flagRead && useDefault)
        settings.useDefault = true;
    if ((flagRead || merge) && !useDefault)
    {
        char* text = nullptr;
        if (stream.ReadString("skinFile", text) && text != nullptr)
        {
            const std::unique_ptr<char[]> owned(text);
            // A skin from outside the skins folders is refused: the current
            // selection stays.
            const std::string path =
                ConfinedSkinPath(FromPortableSkinPath(text, m_connections.GetDataPaths(), m_dataFolder));
            if (!path.empty())
            {
                settings.path = path;
                settings.useDefault = false;
            }
        }
    }
    if (!IsPresetContext(stream.GetContext()))
    {
        double zoom = 0.0;
        if (stream.ReadDouble("skinZoom", zoom))
        {
            if (const auto percent = ClampZoomPercent(zoom * kPercent))
                settings.zoom = *percent / kPercent;
        }
    }
    settings.modified.reset();
    if (version > 0 || merge)
    {
        bool modified = false;
        if (stream.ReadBool("changedSincePresetLoaded", modified))
            settings.modified = modified;
    }
}

bool CAudioPluginSkinGUI::ApplySkinSettings(const CSkinSettings& settings)
{
    bool notifyModified = false;
    bool reload = false;
    {
        Core::CScopedLock lock(m_lock);
        const std::string path = settings.useDefault ? GetGlobalSkinPath() : settings.path;
        reload = m_useDefaultSkin != settings.useDefault || m_chosenSkinPath != path ||
                 m_skinZoom != settings.zoom;
        m_useDefaultSkin = settings.useDefault;
        m_chosenSkinPath = path;
        m_skinZoom = settings.zoom;
        if (settings.modified && *settings.modified != m_presetModified.load())
        {
            m_presetModified.store(*settings.modified);
            notifyModified = true;
        }
    }
    if (notifyModified)
    {
        m_presetModifiedChanged.Notify();
        RefreshRevertEnabled();
    }
    // Only the window's thread loads skins; without it the new values take
    // effect at the next attachment or reload.
    return reload && m_widget.IsCreated() && m_widget.GetThreadInvoker().IsCurrentThread();
}

bool CAudioPluginSkinGUI::DeSerializeSkinSettings(const Serialization::IReadDataStream& stream)
{
    CSkinSettings settings;
    ReadSkinSettings(stream, settings);
    if (ApplySkinSettings(settings))
        LoadSkin();
    return stream.ReadObject("skin", m_widget);
}

bool CAudioPluginSkinGUI::DeSerialize(const Serialization::IReadDataStream& stream)
{
    bool deferred = false;
    {
        Core::CScopedLock lock(m_lock);
        deferred = m_widget.IsCreated() && !m_widget.GetThreadInvoker().IsCurrentThread();
    }
    if (!deferred)
    {
        DeSerializeSkinSettings(stream);
        return true;
    }
    auto temp = std::make_shared<CTempState>();
    ReadSkinSettings(stream, temp->settings);
    CStateReader reader(temp->state);
    stream.ReadObject("skin", reader);
    if (!PostToWindow(new CFunctionCommand([this, temp] { ApplyTempState(*temp); })))
    {
        // The window went meanwhile: the state is applied here.
        ApplyTempState(*temp);
    }
    return true;
}

void CAudioPluginSkinGUI::ApplyTempState(const CTempState& state)
{
    if (ApplySkinSettings(state.settings))
        LoadSkin();
    // Without the lock: loading the state fires the model's events, whose
    // listeners take the controller's lock under their own.
    m_widget.ApplyModelState(state.state);
}
} // namespace Orvik::Audio::Plugin

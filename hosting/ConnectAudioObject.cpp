/*
 * Asks an object for three optional interfaces in turn and hands each one it offers the matching
 * source. Metadata and preferences go first, so Init runs with both already handed over. A null
 * argument or a missing interface skips just that step, and the later ones still run.
 */
#include "hosting/ConnectAudioObject.h"

#include "plugin/IMetadataConnect.h"
#include "plugin/IPreferencesConnect.h"

#include "dsp/IAudioInit.h"
#include "foundation/runtime/IDynamicObject.h"

namespace Orvik::Audio::PluginHost
{
namespace
{
template <class T> T* View(Runtime::IDynamicObject& object)
{
    // The cast itself checks nothing: it relies on the object returning a T for T's own Id.
    return static_cast<T*>(object.GetInterface(Runtime::TTypeIdentity<T>::Id));
}
} // namespace

void ConnectAudioObject(Runtime::IDynamicObject& object, const Runtime::INamedObjectsFactory* metadata,
                        const Runtime::INamedObjectsFactory* preferences, const DSP::CAudioInitSetup* setup)
{
    auto* const metadataConnect = View<Plugin::IMetadataConnect>(object);
    if (metadata != nullptr && metadataConnect != nullptr)
    {
        metadataConnect->ConnectMetadata(metadata);
    }
    auto* const preferencesConnect = View<Plugin::IPreferencesConnect>(object);
    if (preferences != nullptr && preferencesConnect != nullptr)
    {
        preferencesConnect->ConnectPreferences(preferences);
    }
    auto* const init = View<DSP::IAudioInit>(object);
    if (setup != nullptr && init != nullptr)
    {
        init->Init(*setup);
    }
}
} // namespace Orvik::Audio::PluginHost

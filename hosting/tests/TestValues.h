/*
 * Builds the fixtures that tests of built-in plug-in values share. A test either takes a value
 * that already holds a fake plug-in reporting to the test's own record, or registers the fake's
 * class and reads the one record shared by the plug-ins made that way. Audio setups come from
 * plain numbers. The metadata source passes its function to each policy it creates, and the policy
 * runs that function on a copy of the requested setup.
 */
#pragma once

#include "hosting/CBuiltInPluginPropertyValue.h"
#include "hosting/tests/FakePlugin.h"

#include "dsp/IAudioInitConfig.h"
#include "foundation/runtime/INamedObjectsFactory.h"
#include "foundation/runtime/TStaticFactory.h"

#include <cstring>
#include <functional>
#include <memory>

namespace Orvik::Audio::PluginHost::Testing
{
inline const char* FakeId()
{
    return Runtime::TTypeIdentity<CFakePlugin>::Id;
}

// The fake plug-in in the class registry, as a built-in value loads it.
inline void RegisterFakePlugin()
{
    Runtime::TStaticFactory<CFakePlugin, Plugin::IAudioPlugin>::Register();
}

// The record shared by the plug-ins the registry makes.
inline CFakeRecord& RegistryRecord()
{
    return CFakePlugin::SharedRecord();
}

// A built-in value holding a new fake plug-in with its own record.
inline std::unique_ptr<CBuiltInPluginPropertyValue> MakeValue(CFakeRecord& record,
                                                              CFakePlugin** plugin = nullptr)
{
    auto value = std::make_unique<CBuiltInPluginPropertyValue>();
    auto* fake = new CFakePlugin(record);
    value->AttachInstance(fake, FakeId());
    // The pointer handed out is the same object the value was given, so a test can reach the fake
    // directly.
    if (plugin != nullptr)
    {
        *plugin = fake;
    }
    return value;
}

inline DSP::CAudioInitSetup AudioSetup(double rate, int block, int inputs = 2, int outputs = 2)
{
    DSP::CAudioInitSetup setup;
    setup.sampleRate = rate;
    setup.maxBlockSize = block;
    setup.inputsCount = inputs;
    setup.outputsCount = outputs;
    return setup;
}

// A policy that applies a function to the requested configuration.
class CPolicy : public virtual DSP::IAudioInitConfig
{
public:
    explicit CPolicy(std::function<void(DSP::CAudioInitSetup&)> adjust) : m_adjust(std::move(adjust)) {}
    DSP::CAudioInitSetup& Adjust(DSP::CAudioInitSetup& out, const DSP::IProcessInfo&,
                                 const DSP::CAudioInitSetup& requested) const override
    {
        // The copy comes first, so the function starts from the requested values: one that sets
        // only maxBlockSize leaves the requested sampleRate in place.
        out = requested;
        m_adjust(out);
        return out;
    }

private:
    std::function<void(DSP::CAudioInitSetup&)> m_adjust;
};

// A metadata source with an "AudioInitConfig" policy.
class CPolicyMetadata : public virtual Runtime::INamedObjectsFactory
{
public:
    explicit CPolicyMetadata(std::function<void(DSP::CAudioInitSetup&)> adjust) : m_adjust(std::move(adjust))
    {
    }
    void* Create(const char* name, const char* interfaceId, void*) const override
    {
        // Both the name and the interface id must match, compared as text; any other request gets
        // null and is not counted.
        if (std::strcmp(name, "AudioInitConfig") != 0 ||
            std::strcmp(interfaceId, Runtime::TTypeIdentity<DSP::IAudioInitConfig>::Id) != 0)
        {
            return nullptr;
        }
        ++created;
        // The cast comes before the conversion to void*: with a virtual base the interface may lie
        // at another address than the object, and the caller can only read the pointer back as the
        // interface it named.
        return static_cast<DSP::IAudioInitConfig*>(new CPolicy(m_adjust));
    }
    bool CanCreate(const char*, const char*) const override { return true; }
    bool DestroyObject(void*, const char*) const override { return false; }
    Containers::IConstValueIterator<const char*>* GetNames() const override { return nullptr; }

    // Mutable because Create is const; it counts the policies handed out.
    mutable int created = 0;

private:
    std::function<void(DSP::CAudioInitSetup&)> m_adjust;
};
} // namespace Orvik::Audio::PluginHost::Testing

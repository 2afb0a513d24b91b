#pragma once

#include "plugin/vst2/CVSTParamAdapter.h"

#include "foundation/containers/IVector.h"

#include <functional>
#include <memory>
#include <vector>

namespace OrvikExt::VSTPlugin
{
// The adapters of consecutive host parameters, shown to the framework as the
// list I of their values. Built once; the list never changes size.
template <class I> class TVSTParamsAdapter : public virtual Orvik::Containers::IVector<I>
{
public:
    using SettingOf = std::function<Orvik::Audio::Plugin::IMIDICCSetting*(int)>;

    // Adapter j copies description j, takes settingOf(j) and has the host
    // index firstIndex + j.
    TVSTParamsAdapter(
        CVSTEffect* effect,
        const Orvik::Containers::IConstVector<Orvik::DataModel::Objects::IConstParamInfo>& infos,
        const SettingOf& settingOf, int firstIndex, Orvik::System::IThreadInvoker* invoker)
    {
        int count = infos.GetCount();
        m_adapters.reserve(static_cast<std::size_t>(count));
        for (int j = 0; j < count; ++j)
        {
            m_adapters.push_back(std::make_unique<CVSTParamAdapter>(effect, *infos.GetAt(j), settingOf(j),
                                                                    firstIndex + j, invoker));
        }
    }

    int GetCount() const override { return static_cast<int>(m_adapters.size()); }
    const I* GetAt(int index) const override { return m_adapters[static_cast<std::size_t>(index)].get(); }
    I* GetAt(int index) override { return m_adapters[static_cast<std::size_t>(index)].get(); }
    CVSTParamAdapter& Adapter(int index) { return *m_adapters[static_cast<std::size_t>(index)]; }

    void SetNotificationsEnabled(bool enabled)
    {
        for (auto& adapter : m_adapters)
            adapter->SetNotificationsEnabled(enabled);
    }
    // Later framework events make no host calls.
    void Detach()
    {
        for (auto& adapter : m_adapters)
            adapter->Detach();
    }

private:
    std::vector<std::unique_ptr<CVSTParamAdapter>> m_adapters;
};

// The input parameters, "Bypass" first: the value store of the internals.
using CVSTParamsAdapter =
    TVSTParamsAdapter<Orvik::DataModel::TICaptureObject<double, Orvik::DataModel::Objects::IConstParamInfo>>;
// The output parameters.
using CConstVSTParamsAdapter = TVSTParamsAdapter<
    Orvik::DataModel::TIConstCaptureObject<double, Orvik::DataModel::Objects::IConstParamInfo>>;
} // namespace OrvikExt::VSTPlugin

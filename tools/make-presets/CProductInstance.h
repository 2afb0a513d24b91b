#pragma once

#include "plugin/CAudioPluginDllFilePaths.h"
#include "plugin/CAudioPluginInternals.h"
#include "plugin/TAudioPluginConfig.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/objects/CMTCaptureParam.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvik::Tools::Presets
{
// The product's plug-in internals over its own filter graph, description
// and options, with data folders from the given roots (never the user's),
// bound to plain parameter captures where a host would bind its adapters,
// with the plug-in model of the roots' data folder.
class CProductInstance
{
public:
    explicit CProductInstance(const Audio::Plugin::CDataRoots& roots);
    ~CProductInstance();
    CProductInstance(const CProductInstance&) = delete;
    CProductInstance& operator=(const CProductInstance&) = delete;

    Audio::Plugin::CAudioPluginInternals& Internals() { return *m_internals; }
    int ParamCount() const { return static_cast<int>(m_params.size()); }
    DataModel::Objects::CMTCaptureParam& Param(int index) { return *m_params[index]; }
    // The index of the input parameter with this name, -1 when none has it.
    int FindParam(const std::string& name) const;
    // The plug-in model's file name of the slot (0 to 4); null when the data
    // folder has no model with it.
    DataModel::ICaptureString* SlotFileName(int slot) const;

private:
    class CParamList : public virtual Containers::IVector<DataModel::ICaptureParam>
    {
    public:
        explicit CParamList(std::vector<std::unique_ptr<DataModel::Objects::CMTCaptureParam>>& params)
            : m_params(params)
        {
        }
        int GetCount() const override { return static_cast<int>(m_params.size()); }
        const DataModel::ICaptureParam* GetAt(int index) const override { return m_params[index].get(); }
        DataModel::ICaptureParam* GetAt(int index) override { return m_params[index].get(); }

    private:
        std::vector<std::unique_ptr<DataModel::Objects::CMTCaptureParam>>& m_params;
    };

    Audio::Plugin::TAudioPluginConfig<Audio::Plugin::CAudioPluginDllFilePaths> m_config;
    std::unique_ptr<Audio::Plugin::CAudioPluginInternals> m_internals;
    std::vector<std::unique_ptr<DataModel::Objects::CMTCaptureParam>> m_params;
    CParamList m_list{m_params};
};
} // namespace Orvik::Tools::Presets

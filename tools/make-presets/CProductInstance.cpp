/*
 * Builds the plug-in internals without a host: the constructor fills a description from the
 * product's own functions, creates the internals, makes one capture per input parameter and binds
 * them through a list. Captures keep the order of the parameter infos, so an index from FindParam
 * also fits Param. SlotFileName reaches into the plug-in's skin model instead.
 */
#include "tools/make-presets/CProductInstance.h"

#include "plugin/PluginProductInfo.h"
#include "plugin/vst2/PluginEntry.h"

#include "foundation/runtime/IDynamicObject.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/skinmodel/ISkinModel.h"

namespace Orvik::Tools::Presets
{
using namespace Audio::Plugin;

CProductInstance::CProductInstance(const CDataRoots& roots) : m_config(&GetPluginPackageInfo(), roots)
{
    CPluginDescription description;
    description.filter = OrvikExt::VSTPlugin::CreatePluginFilter();
    description.productInfo = &GetPluginProductInfo();
    description.packageInfo = &GetPluginPackageInfo();
    description.outputRefreshRate = OrvikExt::VSTPlugin::GetPluginRefreshRate();
    OrvikExt::VSTPlugin::InitPluginOptions(description.options);
    m_internals = std::make_unique<CAudioPluginInternals>(description, "VST", m_config);

    const auto& infos = m_internals->GetInputParamsInfo();
    for (int i = 0; i < infos.GetCount(); ++i)
    {
        // The capture is given a lock that belongs to the internals. m_params is declared after
        // m_internals, so the captures are destroyed first.
        auto param = std::make_unique<DataModel::Objects::CMTCaptureParam>(&m_internals->GetParamLock());
        param->GetWritableInfo().CopyParamFields(*infos.GetAt(i));
        param->SetValue(infos.GetAt(i)->GetDefaultValue());
        m_params.push_back(std::move(param));
    }
    // m_list only refers to m_params, so it shows the captures added above; binding comes after
    // the loop so that the list is complete.
    m_internals->BindHost(&m_list, nullptr, nullptr);
}

CProductInstance::~CProductInstance()
{
    // Runs while the bound list and captures still exist, as members are destroyed only after this
    // body.
    m_internals->Shutdown();
}

int CProductInstance::FindParam(const std::string& name) const
{
    const auto& infos = m_internals->GetInputParamsInfo();
    for (int i = 0; i < infos.GetCount(); ++i)
    {
        // The match is exact and case-sensitive; with duplicate names the lowest index wins.
        if (name == infos.GetAt(i)->GetName())
        {
            return i;
        }
    }
    return -1;
}

DataModel::ICaptureString* CProductInstance::SlotFileName(int slot) const
{
    const IAudioPluginModel* models = m_internals->GetPluginModel();
    AppEngine::ISkinModel* model = models != nullptr ? models->GetModel() : nullptr;
    if (model == nullptr)
    {
        return nullptr;
    }
    // Slots count from 0 here but from 1 in the model, so slot 0 looks up "slot1_file_name".
    const std::string id = "slot" + std::to_string(slot + 1) + "_file_name";
    Runtime::IDynamicObject* object = model->GetObjectsDictionary()->Find(id.c_str());
    return object != nullptr ? static_cast<DataModel::ICaptureString*>(object->GetInterface(
                                   Runtime::TTypeIdentity<DataModel::ICaptureString>::Id))
                             : nullptr;
}
} // namespace Orvik::Tools::Presets

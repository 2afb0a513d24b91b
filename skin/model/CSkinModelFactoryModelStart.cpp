/*
 * Applies the attributes of a skin's model element to the skin model and ends by handing over to
 * BuildModel. The start step puts the model in its disabled state, sets the script engine options
 * and refresh times, takes over the id as name and, for a model without a parent, registers a few
 * built-in objects. Such an object is created only when its id was found among the referenced ids.
 * These steps share the model, its object dictionary and the set of referenced ids.
 */
#include "skin/model/CSkinModelFactory.h"

#include "skin/model/TActionWrapper.h"

#include "datamodel/core/ICapture.h"
#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CParamInfo.h"
#include "foundation/runtime/IDynamicObject.h"
#include "skin/parser/skinmodel/AddOwnedObject.h"
#include "skin/parser/skinmodel/CEventProviderMux.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/skinmodel/IAppScriptEngineFactory.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/parser/skinmodel/ISkinModelExposure.h"
#include "skin/parser/skinmodel/MakeCaptureValueWrapper.h"
#include "skin/parser/skinmodel/SkinModelTypeIds.h"
#include "system/IRefreshTime.h"

#include <memory>
#include <string>

namespace Orvik::AppEngine
{
namespace
{
using CaptureAction = DataModel::Objects::TActionWrapper<Core::ICapture>;
}

bool CSkinModelFactory::OnModelElement(Containers::INamedAttributes& attributes)
{
    return OnModelStart(attributes, false);
}

bool CSkinModelFactory::OnModelEnd()
{
    return BuildModel();
}

bool CSkinModelFactory::OnModelStart(const Containers::IConstNamedAttributes& attributes,
                                     bool templateItemBuild)
{
    m_templateItemBuild = templateItemBuild;
    // The "alive" object published further down reads and writes this same flag, so it reports
    // "asleep" until something enables the model.
    m_model->SetEnabled(false);
    CScriptEngineOptions options;
    // Both script options stay on unless their attribute reads as false.
    options.jitEnabled = !attributes.IsFalse("script_jit_enabled");
    options.garbageCollectionEnabled = !attributes.IsFalse("script_gc_enabled");
    m_model->SetScriptEngineOptions(options);
    ApplyRefreshTimes(attributes);
    if (const char* id = attributes.GetValue("id"))
    {
        m_model->SetName(id);
    }
    if (m_parentModel == nullptr)
    {
        PublishAlive();
        PublishGuiCapture();
    }
    return true;
}

void CSkinModelFactory::ApplyRefreshTimes(const Containers::IConstNamedAttributes& attributes)
{
    // -1 stands for "not given" here and for the per-object attribute, so an explicit -1 has no
    // effect either.
    const int common = attributes.GetInt("refresh_time_ms", -1);
    IAppObjectsDictionary* objects = m_model->GetObjectsDictionary();
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> entries(objects->GetObjects());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(objects->GetNames());
    // The two iterators must advance in step, because the name is matched to its object by
    // position alone. Only the object iterator is tested for the end.
    for (entries->Reset(), names->Reset(); !entries->IsDone(); entries->Next(), names->Next())
    {
        auto* refreshTime =
            static_cast<Core::IRefreshTime*>(entries->GetValue()->GetInterface(kRefreshTimeTypeId));
        if (refreshTime == nullptr)
        {
            continue;
        }
        // An object's own attribute wins over the common one. With refresh_time_ms at 50 and
        // meter_refresh_time at 10, the object "meter" gets 10 and the others that support refresh
        // times get 50. With neither given, the object keeps its time.
        const std::string own = std::string(names->GetValue()) + "_refresh_time";
        const int time = attributes.GetInt(own.c_str(), -1);
        if (time != -1)
        {
            refreshTime->SetRefreshTime(time);
        }
        else if (common != -1)
        {
            refreshTime->SetRefreshTime(common);
        }
    }
}

void CSkinModelFactory::PublishAlive()
{
    if (!m_referencedIds->IsExposed("alive"))
    {
        return;
    }
    // The texts start at index 0, so 0 reads "asleep" and 1 reads "alive", with 1 as the default.
    const DataModel::Objects::CParamInfo info(DataModel::Objects::kParamTypeBoolean, 0.0, 1.0, 1.0, nullptr,
                                              nullptr, nullptr,
                                              new DataModel::Objects::CEnumToText("asleep;alive", 0));
    ISkinModel* model = m_model;
    m_model->RegisterObject("alive",
                            DataModel::MakeCaptureValueWrapper(model, info, &Core::IConstEnable::IsEnabled,
                                                               &Core::IEnable::SetEnabled,
                                                               &model->GetEnableChangedEvent(), nullptr),
                            m_referencedIds, 1);
}

void CSkinModelFactory::PublishGuiCapture()
{
    if (m_guiCapture == nullptr)
    {
        return;
    }
    IAppObjectsDictionary* objects = m_model->GetObjectsDictionary();
    const auto publishAction = [&](const char* name, CaptureAction::Operation operation)
    {
        // The dictionary lookup keeps an object already registered under this name from being
        // registered a second time.
        if (m_referencedIds->IsExposed(name) && objects->Find(name) == nullptr)
        {
            m_model->RegisterObject(name, new CaptureAction(m_guiCapture, operation), m_referencedIds, 1);
        }
    };
    publishAction("gui.BeginCapture", &Core::ICapture::BeginCapture);
    publishAction("gui.EndCapture", &Core::ICapture::EndCapture);
    if (!m_referencedIds->IsExposed("gui.capturing") || objects->Find("gui.capturing") != nullptr)
    {
        return;
    }
    // Joins the begin and end events into one provider, so that "gui.capturing" signals a change
    // both when a capture starts and when it stops.
    auto* mux = new CoreUtilities::CEventProviderMux(m_guiCapture->GetBeginCaptureEvent(),
                                                     m_guiCapture->GetEndCaptureEvent());
    // The wrapper below uses the mux as its change event, so the model takes ownership of it and
    // it outlives this call.
    AddOwnedObject(*m_model, mux);
    const DataModel::Objects::CParamInfo info(DataModel::Objects::kParamTypeBoolean, 0.0, 1.0, 0.0,
                                              "User Capture", nullptr,
                                              "Reflects the state of GUI user capture");
    Core::ICapture* capture = m_guiCapture;
    // Built from a getter without a setter, so scripts and bindings can read the capture state but
    // change it through the two actions above.
    m_model->RegisterObject("gui.capturing",
                            DataModel::MakeConstCaptureValueWrapper(
                                capture, info, &Core::IConstCapture::IsCaptured, mux, capture),
                            m_referencedIds, 1);
}
} // namespace Orvik::AppEngine

/*
 * Finds skin objects by identifier and returns them as the one interface an action needs. Each
 * function picks the interface and leaves the search and the messages to the skin parser's shared
 * lookup. Six of them go through one template that works from the interface type; the widget
 * lookup passes a type description of its own and casts the result. Callers must be ready for
 * null.
 */
#include "hosting/TypedObjectLookups.h"

#include "gui/IWidget.h"
#include "skin/model/ModelObjectExposure.h"
#include "skin/parser/skinmodel/FindTypedObject.h"

namespace Orvik::Audio::PluginHost
{
namespace
{
// The widget interface has its identifier but no type identity of its own.
class CWidgetTypeInfo final : public Runtime::IRTTypeInfo
{
public:
    const char* GetName() const override { return "IWidget"; }
    // Must identify the same interface that FindWidget casts to, as that cast checks nothing at
    // run time.
    const char* GetTypeId() const override { return GUI::IWidget::kInterfaceId; }
};

// T appears only in the return type and cannot be deduced, so each caller names it.
template <class T>
T* Find(const CObjects& objects, const char* id, Core::IMessageLog* log, const char* typeName)
{
    return AppEngine::FindTypedObject<T>(objects, id, log, typeName);
}
} // namespace

DataModel::ICaptureCustomProperty* FindCustomPropertyCapture(const CObjects& objects, const char* id,
                                                             Core::IMessageLog* log, const char* typeName)
{
    return Find<DataModel::ICaptureCustomProperty>(objects, id, log, typeName);
}

DataModel::ICaptureParam* FindParamCapture(const CObjects& objects, const char* id, Core::IMessageLog* log,
                                           const char* typeName)
{
    return Find<DataModel::ICaptureParam>(objects, id, log, typeName);
}

DataModel::ICaptureString* FindStringCapture(const CObjects& objects, const char* id, Core::IMessageLog* log,
                                             const char* typeName)
{
    return Find<DataModel::ICaptureString>(objects, id, log, typeName);
}

// Asks for the const interface itself and does not fall back to the writable one that
// FindCustomPropertyCapture looks for.
DataModel::IConstCaptureCustomProperty* FindConstCustomPropertyCapture(const CObjects& objects,
                                                                       const char* id, Core::IMessageLog* log,
                                                                       const char* typeName)
{
    return Find<DataModel::IConstCaptureCustomProperty>(objects, id, log, typeName);
}

DataModel::IConstCaptureParam* FindConstParamCapture(const CObjects& objects, const char* id,
                                                     Core::IMessageLog* log, const char* typeName)
{
    return Find<DataModel::IConstCaptureParam>(objects, id, log, typeName);
}

Runtime::INamedObjectsFactory* FindNamedObjectsFactory(const CObjects& objects, const char* id,
                                                       Core::IMessageLog* log, const char* typeName)
{
    // The result fits the metadata or preferences argument of ConnectAudioObject, where null skips
    // that connection.
    return Find<Runtime::INamedObjectsFactory>(objects, id, log, typeName);
}

GUI::IWidget* FindWidget(const CObjects& objects, const char* id, Core::IMessageLog* log,
                         const char* typeName)
{
    // The description has no data members, so one constant built at the first call serves all
    // later ones.
    static const CWidgetTypeInfo widget;
    return static_cast<GUI::IWidget*>(AppEngine::FindTypedInterface(objects, id, widget, log, typeName));
}
} // namespace Orvik::Audio::PluginHost

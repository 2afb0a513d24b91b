/*
 * Answers object lookups from the dictionary given at construction and passes every other request
 * straight to the model. Both are held by reference, so they must outlive the connector. No result
 * is cached here, so each call asks the dictionary or the model again.
 */
#include "skin/model/CLinkAppModel.h"

#include "skin/parser/skinmodel/IConstAppObjectsDictionary.h"
#include "skin/parser/skinmodel/ISkinModel.h"

namespace Orvik::AppEngine
{
CLinkAppModel::CLinkAppModel(const IConstAppObjectsDictionary& dictionary, ISkinModel& model)
    : m_dictionary(dictionary), m_model(model)
{
}

Runtime::IDynamicObject* CLinkAppModel::FindModelObject(const char* identifier)
{
    return m_dictionary.Find(identifier);
}

System::IThreadInvoker* CLinkAppModel::GetThreadInvoker()
{
    return m_model.GetThreadInvoker();
}

System::ITimerProvider* CLinkAppModel::GetTimerProvider()
{
    return m_model.GetTimerProvider();
}

const System::CAllowedFolders& CLinkAppModel::GetAllowedFolders()
{
    return m_model.GetAllowedFolders();
}

bool CLinkAppModel::IsUserInterfaceAllowed()
{
    return m_model.IsUserInterfaceAllowed();
}

Core::IMessageLog* CLinkAppModel::GetActionLog()
{
    return m_model.GetActionLog();
}

Core::ICapture* CLinkAppModel::GetUserCapture()
{
    return m_model.GetUserCapture();
}
} // namespace Orvik::AppEngine

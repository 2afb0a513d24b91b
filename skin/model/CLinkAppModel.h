#pragma once

#include "skin/model/IAppModelConnect.h"

namespace Orvik::AppEngine
{
class IConstAppObjectsDictionary;
class ISkinModel;

// The connector of the linking stage: it finds the objects of the dictionary
// the build links against, without type check or message.
class CLinkAppModel : public virtual IAppModelConnect
{
public:
    CLinkAppModel(const IConstAppObjectsDictionary& dictionary, ISkinModel& model);

    Runtime::IDynamicObject* FindModelObject(const char* identifier) override;
    System::IThreadInvoker* GetThreadInvoker() override;
    System::ITimerProvider* GetTimerProvider() override;
    const System::CAllowedFolders& GetAllowedFolders() override;
    bool IsUserInterfaceAllowed() override;
    Core::IMessageLog* GetActionLog() override;
    Core::ICapture* GetUserCapture() override;

private:
    const IConstAppObjectsDictionary& m_dictionary;
    ISkinModel& m_model;
};
} // namespace Orvik::AppEngine

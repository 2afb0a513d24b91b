#pragma once

#include "skin/model/CLinkAppModel.h"
#include "skin/model/CPreProAppModel.h"
#include "skin/widgets/custom/IAppGuiConnect.h"

namespace Orvik::AppEngine
{
// What a custom widget sees while it is connected at the linking stage: the
// objects the build links against and its wrapper's notifier.
class CLinkGuiConnect : public CLinkAppModel, public virtual IAppGuiConnect
{
public:
    CLinkGuiConnect(const IConstAppObjectsDictionary& dictionary, ISkinModel& model,
                    IAppGuiNotifier& notifier)
        : CLinkAppModel(dictionary, model), m_notifier(notifier)
    {
    }
    IAppGuiNotifier* GetNotifier() override { return &m_notifier; }

private:
    IAppGuiNotifier& m_notifier;
};

// The same in the pre-parse pass: the identifiers asked for are recorded as
// referenced and nothing is found.
class CPreProGuiConnect : public CPreProAppModel, public virtual IAppGuiConnect
{
public:
    CPreProGuiConnect(ISkinModelExposure& referencedIds, ISkinModel& model, IAppGuiNotifier& notifier)
        : CPreProAppModel(referencedIds, model), m_notifier(notifier)
    {
    }
    IAppGuiNotifier* GetNotifier() override { return &m_notifier; }

private:
    IAppGuiNotifier& m_notifier;
};
} // namespace Orvik::AppEngine

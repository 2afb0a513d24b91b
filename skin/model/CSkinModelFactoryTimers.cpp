#include "skin/model/CSkinModelFactory.h"

#include "skin/model/CAppEngineTimer.h"

#include "foundation/core/IMessageLog.h"
#include "foundation/coreutilities/TDestroyAdapter.h"
#include "skin/parser/skinmodel/ISkinModel.h"

#include <memory>
#include <string>

namespace Orvik::AppEngine
{
// The elapsed event is published before the timer starts: a timer whose
// event the model refuses (a taken name) is not built at all, so that no
// timer runs unseen.
bool CSkinModelFactory::OnTimer(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (id == nullptr || *id == '\0')
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create timer, id field is empty.");
        return false;
    }
    auto timer = std::make_unique<CAppEngineTimer>(m_model->GetTimerProvider());
    const std::string elapsed = std::string(id) + ".elapsed";
    if (!m_model->RegisterEventProvider(elapsed.c_str(), &timer->GetElapsedEvent(), nullptr, false))
    {
        return false;
    }
    CAppEngineTimer* object = timer.get();
    m_model->AddOwnedObject(new CoreUtilities::TDestroyAdapter<CAppEngineTimer>(timer.release()));
    bool result = SetupEnabledAttribute(*object, attributes, nullptr);
    result = SetupRefreshTimeAttribute(*object, attributes, nullptr) && result;
    return result;
}
} // namespace Orvik::AppEngine

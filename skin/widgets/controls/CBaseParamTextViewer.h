#pragma once

#include "skin/widgets/controls/IParamTextViewer.h"

#include "datamodel/links/CParamDataToText.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/IUpdate.h"
#include "foundation/core/TCommand.h"

#include <string>

namespace Orvik::DataModel::Controls
{
// Follows a parameter (not owned) and builds its text from a template
// whenever the value, the description or the template settings change;
// listeners hear only of texts that differ. GUI thread only.
class CBaseParamTextViewer : public virtual IParamTextViewer, public virtual Core::IUpdate
{
public:
    using Param = TIConstCaptureObject<double, Objects::IConstParamInfo>;

    // A boolean, integer or trigger parameter given here is shown without
    // decimals; one bound later keeps "%.1f".
    explicit CBaseParamTextViewer(Param* param = nullptr);
    CBaseParamTextViewer(const CBaseParamTextViewer&) = delete;
    CBaseParamTextViewer& operator=(const CBaseParamTextViewer&) = delete;
    ~CBaseParamTextViewer() override;

    // Null keeps the last text and notifies nothing.
    virtual void SetParam(Param* param);

    Param* GetParam() const override { return m_param; }
    const char* GetValue() const override { return m_text.c_str(); }
    Core::IEventProvider& GetValueChangedEvent() override { return m_textChanged; }
    void Disconnect() override { SetParam(nullptr); }
    void Update() override;

    Objects::CParamDataToText& GetDataToText() { return m_dataToText; }

protected:
    void SetText(const char* text) { m_text = text; }

    Objects::CParamDataToText m_dataToText;
    Core::CEventProvider m_textChanged;
    Core::CEventProvider m_captureBegun;
    Core::CEventProvider m_captureEnded;

private:
    std::string m_text;
    Param* m_param;
    Core::TCommand<Core::IUpdate> m_updateCommand;
    Core::TCommand<Core::IUpdate> m_infoCommand;
};
} // namespace Orvik::DataModel::Controls

#pragma once

#include "datamodel/CaptureIdentities.h"
#include "datamodel/links/TBaseCaptureObjectLink.h"
#include "skin/parser/skinmodel/CParamTextValue.h"

#include "foundation/core/TCommand.h"

namespace Orvik::AppEngine
{
// Keeps a parameter's ".text_value" companion showing the parameter's
// converter text, enabled from the start: value changes render while not
// paused, changes of the parameter's description render at once. The first
// text is left to the companion, which renders it on demand; the link has it
// rendered before letting go of the parameter (disconnected or destroyed).
class CParamTextValueLink
    : public DataModel::TBaseCaptureObjectLink<DataModel::IConstCaptureParam, DataModel::ICaptureString>
{
public:
    CParamTextValueLink(DataModel::IConstCaptureParam* param, CParamTextValue* text);
    ~CParamTextValueLink() override;

    void Disconnect() override;

protected:
    void Update() override;
    void OnSourceDetaching() override;
    void OnSourceAttached() override;

private:
    void OnInfoChanged();
    void RenderPending();

    CParamTextValue* m_text;
    Core::TCommand<CParamTextValueLink> m_infoListener;
};
} // namespace Orvik::AppEngine

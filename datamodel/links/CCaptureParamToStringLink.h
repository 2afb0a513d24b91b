#pragma once

#include "datamodel/TICaptureObject.h"
#include "datamodel/links/CParamDataToText.h"
#include "datamodel/links/TBaseCaptureObjectLink.h"
#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IConstStringInfo.h"

#include "foundation/core/TCommand.h"

namespace Orvik::DataModel::Objects
{
// Keeps a string showing a parameter: the renderer's template ("{as_string}"
// at first, numbers as "%.1f") rendered with the source parameter is written
// into the target string. Value changes render while the link is enabled and
// not paused; changes of the template, the number settings or the source's
// description render at once, enabled or not (unless modify-only). Attaching
// and detaching a source render too, so a link built with both ends writes
// its target at once.
class CCaptureParamToStringLink
    : public TBaseCaptureObjectLink<TIConstCaptureObject<double, IConstParamInfo>,
                                    TICaptureObject<const char*, IConstStringInfo>>
{
public:
    using Source = TIConstCaptureObject<double, IConstParamInfo>;
    using Target = TICaptureObject<const char*, IConstStringInfo>;

    CCaptureParamToStringLink(Source* source, Target* target);
    // With its template from the start, so the target is rendered only once.
    CCaptureParamToStringLink(Source* source, Target* target, const char* textTemplate);
    ~CCaptureParamToStringLink() override;

    // The template and the number settings.
    CParamDataToText& GetDataToText() { return m_renderer; }

protected:
    void Update() override;
    void OnSourceDetaching() override;
    void OnSourceAttached() override;

private:
    void OnTextInputChanged();

    CParamDataToText m_renderer;
    Core::TCommand<CCaptureParamToStringLink> m_rendererListener;
    Core::TCommand<CCaptureParamToStringLink> m_sourceInfoListener;
};
} // namespace Orvik::DataModel::Objects

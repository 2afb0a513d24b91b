#pragma once

#include "datamodel/CaptureIdentities.h"
#include "datamodel/objects/CCaptureString.h"

#include <memory>

namespace Orvik::AppEngine
{
// The ".text_value" companion of a parameter: a string that a link keeps
// showing the parameter's converter text. Most companions of a skin model are
// never read, so the first text is rendered on first demand: the first read,
// or the first write (the link's first change, rendering from the value the
// parameter had when the companion was made, so the write notifies exactly
// when the text changes). Until then it keeps the parameter's value and
// converter of the moment it was made; a first write after the parameter got
// another converter always notifies, the text of the old one being unknown.
class CParamTextValue : public DataModel::Objects::CCaptureString
{
public:
    // The parameter is borrowed; it must outlive the pending text (its link
    // renders it before letting go of the parameter).
    explicit CParamTextValue(DataModel::IConstCaptureParam* param);

    const char* GetValue() const override;
    const char* ReadValue() const override;
    void SetValueLocked(const char* text) override;

    // Renders the first text now, if still pending.
    void RenderPending() const;

    // The converter's text of the value ("" for none): what the companion
    // shows.
    static std::unique_ptr<char[]> TextOf(const DataModel::Objects::IConstParamInfo& info, double value);

protected:
    void ApplyValue(const char* text) override;

private:
    DataModel::IConstCaptureParam* m_param;
    const DataModel::Objects::IParamValueToText* m_converter;
    double m_value;
    mutable bool m_pending = true;
};
} // namespace Orvik::AppEngine

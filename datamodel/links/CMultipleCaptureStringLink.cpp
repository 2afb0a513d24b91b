/*
 * Joins the sources' texts in order and writes the result to each target.
 */
#include "datamodel/links/CMultipleCaptureStringLink.h"

namespace Orvik::DataModel::Objects
{
void CMultipleCaptureStringLink::SetSeparator(const char* separator)
{
    // Null and the empty text count as equal, so switching between them writes nothing.
    if (m_separator == (separator != nullptr ? separator : ""))
    {
        return;
    }
    m_separator = separator != nullptr ? separator : "";
    Reapply();
}

void CMultipleCaptureStringLink::Update(Source*)
{
    // The text is complete before the first write, so a target that is also a source cannot change
    // it midway; "a" and "b" with separator "-" give "a-b".
    Core::CCharString text("");
    for (std::size_t i = 0; i < GetSourceCount(); ++i)
    {
        if (i != 0)
        {
            text.Append(m_separator);
        }
        text.Append(GetSource(i)->GetValue());
    }
    const std::vector<Target*>& targets = GetTargets();
    const Core::CDestroyGuard::Scope alive(DestroyGuard());
    for (std::size_t i = 0; i < targets.size(); ++i)
    {
        targets[i]->SetValue(text.GetCString());
        if (alive.Destroyed())
        {
            return;
        }
    }
}
} // namespace Orvik::DataModel::Objects

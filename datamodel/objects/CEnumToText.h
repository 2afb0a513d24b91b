#pragma once

#include "datamodel/objects/IParamValueToText.h"

#include <string>
#include <vector>

namespace Orvik::DataModel::Objects
{
// Shows integer values as the items of a ";"-separated list: the value of
// item 0 is the first index, and values without an item show the
// out-of-bounds text.
class CEnumToText : public virtual IParamValueToText
{
public:
    CEnumToText(const char* items, int firstIndex);

    void ValueToText(double value, char*& text) const override;
    // The first item equal to the text (compared in upper case unless case
    // sensitive) gives first index + its position; otherwise the text is read
    // as a decimal integer, which is the value itself.
    bool TextToValue(const char* text, double& value) const override;
    IParamValueToText* Clone() const override;

    // Every ";" separates two items, so empty items count; "" gives none.
    void SetItems(const char* items, int firstIndex);
    void SetCaseSensitive(bool caseSensitive) { m_caseSensitive = caseSensitive; }
    void SetOutOfBoundsText(const char* text) { m_outOfBoundsText = text != nullptr ? text : ""; }

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    int GetFirstIndex() const { return m_firstIndex; }

private:
    std::vector<std::string> m_items;
    int m_firstIndex;
    bool m_caseSensitive;
    std::string m_outOfBoundsText;
};
} // namespace Orvik::DataModel::Objects

#include "datamodel/objects/ParamValueText.h"

#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IParamValueToText.h"

#include "foundation/core/CCharString.h"

namespace Orvik::DataModel::Objects
{
char* ParamValueToTextWithUnit(const IConstParamInfo& info, double value)
{
    char* converted = nullptr;
    info.GetValueToText().ValueToText(value, converted);
    const char* unit = info.GetUnit();
    if (unit == nullptr || *unit == '\0')
    {
        return converted;
    }
    Core::CCharString text;
    text.Attach(converted);
    text.Append(" ");
    text.Append(unit);
    return text.Detach();
}
} // namespace Orvik::DataModel::Objects

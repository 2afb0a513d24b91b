#include "skin/model/CEnumValuesReapplyCommand.h"

#include "datamodel/objects/CParamTextEnumValueBuilderString.h"

namespace Orvik::AppEngine
{
namespace
{
// The text an enumeration shows for values outside its list unless told
// otherwise.
constexpr const char* kDefaultOutOfBoundsText = "Out Of Bounds";
} // namespace

CEnumValuesReapplyCommand::CEnumValuesReapplyCommand(
    DataModel::Objects::CParamTextEnumValueBuilderString& builder, const char* outOfBoundsText)
    : m_builder(builder),
      m_outOfBoundsText(outOfBoundsText != nullptr ? outOfBoundsText : kDefaultOutOfBoundsText)
{
}

void CEnumValuesReapplyCommand::Execute()
{
    // Setting the text installs the builder's converters and range again.
    m_builder.SetOutOfBoundsText(m_outOfBoundsText.c_str());
}
} // namespace Orvik::AppEngine

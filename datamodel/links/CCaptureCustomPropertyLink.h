/*
 * Instantiates the link template for values passed as a reference to IDynamicPropertyValue and
 * described by IConstCustomPropertyInfo; the source type is the read-only capture, the target type
 * the writable one, and the constructor only passes both pointers on in that order.
 */
#pragma once

#include "datamodel/TICaptureObject.h"
#include "datamodel/links/TCaptureObjectLink.h"
#include "datamodel/objects/IConstCustomPropertyInfo.h"
#include "datamodel/objects/IDynamicPropertyValue.h"

namespace Orvik::DataModel::Objects
{
// Copies one custom-property capture into another.
class CCaptureCustomPropertyLink
    : public TCaptureObjectLink<TIConstCaptureObject<const IDynamicPropertyValue&, IConstCustomPropertyInfo>,
                                TICaptureObject<const IDynamicPropertyValue&, IConstCustomPropertyInfo>>
{
public:
    CCaptureCustomPropertyLink(
        TIConstCaptureObject<const IDynamicPropertyValue&, IConstCustomPropertyInfo>* source,
        TICaptureObject<const IDynamicPropertyValue&, IConstCustomPropertyInfo>* target)
        : TCaptureObjectLink(source, target)
    {
    }
};
} // namespace Orvik::DataModel::Objects

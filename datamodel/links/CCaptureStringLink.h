/*
 * Fixes the link template to text captures, with a read-only source and a writable target;
 * listening and writing are left to TCaptureObjectLink, as nothing is overridden and no state is
 * added here.
 */
#pragma once

#include "datamodel/TICaptureObject.h"
#include "datamodel/links/TCaptureObjectLink.h"
#include "datamodel/objects/IConstStringInfo.h"

namespace Orvik::DataModel::Objects
{
// Copies one string capture into another.
class CCaptureStringLink : public TCaptureObjectLink<TIConstCaptureObject<const char*, IConstStringInfo>,
                                                     TICaptureObject<const char*, IConstStringInfo>>
{
public:
    CCaptureStringLink(TIConstCaptureObject<const char*, IConstStringInfo>* source,
                       TICaptureObject<const char*, IConstStringInfo>* target)
        : TCaptureObjectLink(source, target)
    {
    }
};
} // namespace Orvik::DataModel::Objects

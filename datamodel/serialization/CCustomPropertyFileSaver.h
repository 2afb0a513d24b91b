#pragma once

#include "datamodel/CaptureIdentities.h"
#include "datamodel/IFileSaver.h"

namespace Orvik::DataModel
{
// Writes a custom property's value (capture borrowed) to a file through the
// saver its description's metadata makes for the file's extension
// ("wav_file_saver", else "ANY_file_saver").
class CCustomPropertyFileSaver : public virtual IFileSaver
{
public:
    explicit CCustomPropertyFileSaver(const IConstCaptureCustomProperty* capture);

    // The saver's result; false when there is none.
    bool Save(const char* path) override;

private:
    const IConstCaptureCustomProperty* m_capture;
};
} // namespace Orvik::DataModel

#pragma once

#include "datamodel/CaptureIdentities.h"
#include "datamodel/IFileLoader.h"
#include "datamodel/objects/CCustomPropertyDelayLoadHandler.h"

namespace Orvik::DataModel
{
// Loads a custom property's value (capture borrowed) from a file through the
// loader its description's metadata makes for the file's extension
// ("wav_file_loader" for "x.WAV", else "ANY_file_loader"). A value that
// finishes loading later reaches the capture on the invoker's thread
// (borrowed, may be null).
class CCustomPropertyFileLoader : public virtual IFileLoader
{
public:
    CCustomPropertyFileLoader(ICaptureCustomProperty* capture, System::IThreadInvoker* invoker);

    // False when the path has no extension, there is no loader or it loads
    // nothing; the capture then keeps its value.
    bool Load(const char* path) override;

    Objects::CCustomPropertyDelayLoadHandler& GetDelayLoadHandler() { return m_handler; }

private:
    ICaptureCustomProperty* m_capture;
    Objects::CCustomPropertyDelayLoadHandler m_handler;
};
} // namespace Orvik::DataModel

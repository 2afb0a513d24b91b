/*
 * Shows a capture's gesture state as a boolean parameter whose wrapper is made on demand, while
 * the change event listens from construction.
 */
#include "skin/parser/skinmodel/CCapturingCompanion.h"

#include "datamodel/CDynamicObjectBuilder.h"
#include "datamodel/core/ICapture.h"
#include "datamodel/objects/ParamValueType.h"
#include "foundation/core/TextUtilities.h"
#include "foundation/runtime/CDynamicObject.h"

namespace Orvik::AppEngine
{
// The name is copied because Build may run long after the caller's buffer is gone.
CCapturingCompanion::CCapturingCompanion(Core::IConstCapture& capture, const char* name,
                                         const DataModel::CDynamicObjectBuilder* builder)
    : CLazyCompanion(builder), m_capture(&capture),
      m_changed(capture.GetBeginCaptureEvent(), capture.GetEndCaptureEvent()),
      m_name(CoreUtilities::DuplicateString(name))
{
}

CCapturingCompanion::~CCapturingCompanion() = default;

Runtime::CDynamicObject* CCapturingCompanion::Build() const
{
    // Given the capture and its IsCaptured method rather than a value, so the companion keeps no
    // gesture state of its own.
    m_wrapper = std::make_unique<Wrapper>(m_capture, &Core::IConstCapture::IsCaptured, &m_changed, nullptr);
    DataModel::Objects::CParamInfo& info = m_wrapper->GetWritableInfo();
    info.SetType(DataModel::Objects::kParamTypeBoolean);
    info.SetMin(0.0);
    info.SetMax(1.0);
    info.SetDefaultValue(0.0);
    info.SetName(m_name.get());
    // Passes false because m_wrapper keeps ownership.
    return GetBuilder().CreateDynamicObject(m_wrapper.get(), false);
}
} // namespace Orvik::AppEngine

#pragma once

#include "skin/ui/IObjectFileLoader.h"

#include "datamodel/CaptureIdentities.h"
#include "foundation/core/IDisconnect.h"

#include <cstddef>
#include <string>

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::AppEngine::GUIActions
{
// Loads one file into one model object: a path into a string for the
// applicative type "system::filepath", the object's own file loader (audio
// files into an audio property, say), else an exported object file. The
// whole load is one gesture, and the skin's "alive" parameter reads 0 while
// it runs. A failed load leaves the object's value as it was.
class CObjectFileLoader : public virtual IObjectFileLoader, public virtual Core::IDisconnect
{
public:
    // Exported object files above this size are refused unread.
    static constexpr std::size_t kMaxExportedFileSize = std::size_t(64) << 20;

    CObjectFileLoader() = default;
    CObjectFileLoader(const CObjectFileLoader&) = delete;
    CObjectFileLoader& operator=(const CObjectFileLoader&) = delete;

    bool Load(const char* path) override;
    void Disconnect() override;

    // Whether a load stores the path itself and reads no file: the type
    // "system::filepath" with a string target.
    bool StoresPathOnly() const;
    // The type the file's "applicative_type" must match; "" accepts any.
    void SetApplicativeType(const char* type) { m_applicativeType = type != nullptr ? type : ""; }
    const std::string& GetApplicativeType() const { return m_applicativeType; }
    // The "ApplicativeContext" of the read; "" for none.
    void SetLoadContext(const char* context) { m_loadContext = context != nullptr ? context : ""; }
    // Not owned; null for none.
    void SetTarget(Runtime::IDynamicObject* target) { m_target = target; }
    Runtime::IDynamicObject* GetTarget() const { return m_target; }
    void SetAliveParam(DataModel::ICaptureParam* alive) { m_alive = alive; }
    // The skin's user capture, opened around a load (not owned; null: none).
    void SetUserCapture(Core::ICapture* capture) { m_userCapture = capture; }
    // Why the last load failed, for the user; "" when it succeeded or the
    // reason is not known.
    const std::string& GetFailureReason() const { return m_failureReason; }

private:
    bool LoadIntoTarget(const char* path);
    bool LoadExportedFile(const char* path);
    bool Fail(const char* reason);

    std::string m_applicativeType;
    std::string m_loadContext;
    Runtime::IDynamicObject* m_target = nullptr;
    DataModel::ICaptureParam* m_alive = nullptr;
    Core::ICapture* m_userCapture = nullptr;
    std::string m_failureReason;
};
} // namespace Orvik::AppEngine::GUIActions

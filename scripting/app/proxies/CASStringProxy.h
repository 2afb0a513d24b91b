/*
 * Gives scripts a model string as a value that converts, concatenates and, in the derived class,
 * can be assigned. Reads return copies of the text, so a result stays usable after the proxy is
 * disconnected.
 */
#pragma once

#include "datamodel/CaptureIdentities.h"
#include "scripting/app/proxies/CASProxyBase.h"

#include <string>

namespace Orvik::AppEngineAngelScript
{
// "Ov::ConstString": converts to the string's text ("" for a null value) and
// concatenates.
class CASConstCaptureStringProxy : public CASProxyBase
{
public:
    CASConstCaptureStringProxy(CASProxySet& set, const DataModel::IConstCaptureString* text,
                               int kind = kConstStringProxy);
    void Disconnect() override { m_read = nullptr; }

    // "", with "Dead object access" raised, when dead.
    std::string Value() const;
    static std::string ToString(CASConstCaptureStringProxy* self) { return self->Value(); }
    std::string AddProxy(const CASConstCaptureStringProxy& other) const { return Value() + other.Value(); }
    // On a dead proxy this returns text alone, with the exception already raised.
    std::string AddText(const std::string& text) const { return Value() + text; }

protected:
    // Not owned; null once disconnected, which is what Check detects.
    const DataModel::IConstCaptureString* m_read;
};

// "Ov::String": writes go straight to the string's SetValue.
class CASCaptureStringProxy : public CASConstCaptureStringProxy
{
public:
    CASCaptureStringProxy(CASProxySet& set, DataModel::ICaptureString* text);
    void Disconnect() override;

    CASCaptureStringProxy& AssignText(const std::string& text);
    CASCaptureStringProxy& AssignProxy(const CASConstCaptureStringProxy& other);
    CASCaptureStringProxy& AddAssignProxy(const CASConstCaptureStringProxy& other);
    CASCaptureStringProxy& AddAssignText(const std::string& text);

private:
    // Stores the finished text unless a script exception is already pending.
    CASCaptureStringProxy& Write(const std::string& text);

    // Set from the same argument as m_read, so Disconnect must clear both.
    DataModel::ICaptureString* m_write;
};
} // namespace Orvik::AppEngineAngelScript

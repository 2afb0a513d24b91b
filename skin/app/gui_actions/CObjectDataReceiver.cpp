/*
 * Takes clipboard or drag data into one model object. The applicative type picks the route: native
 * types are matched by format name and read by the native transfer, all others go through the
 * object clipboard and its content reader. Receive repeats the CanReceive test itself, then checks
 * the size, and only then opens the gesture and touches the object.
 */
#include "skin/app/gui_actions/CObjectDataReceiver.h"

#include "skin/app/CFormatNameIterator.h"
#include "skin/app/NativeObjectTransfer.h"
#include "skin/app/ObjectClipboardFormat.h"
#include "skin/app/gui_actions/ObjectContent.h"

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/serialization/CObjectClipboard.h"
#include "foundation/serialization/IClipboard.h"
#include "foundation/serialization/IDeSerialize.h"

namespace Orvik::AppEngine::GUIActions
{
namespace
{
// Adapts the object to the clipboard's DeSerialize callback, so that Paste can feed it the stream.
// It holds only a reference and lives for a single Paste call.
class CContentReader : public Serialization::IDeSerialize
{
public:
    explicit CContentReader(Runtime::IDynamicObject& object) : m_object(object) {}
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        return ReadObjectContentOrKeep(stream, m_object);
    }

private:
    Runtime::IDynamicObject& m_object;
};
} // namespace

CObjectDataReceiver::CObjectDataReceiver(Runtime::IDynamicObject& object, const char* context,
                                         const char* applicativeType, DataModel::ICaptureParam* alive)
    : m_object(object), m_context(context != nullptr ? context : ""),
      m_applicativeType(applicativeType != nullptr ? applicativeType : ""), m_alive(alive)
{
}

Containers::IConstValueIterator<const char*>* CObjectDataReceiver::CreateFormatsIterator()
{
    return new CFormatNameIterator(ObjectClipboardFormat(m_object, m_applicativeType));
}

bool CObjectDataReceiver::CanReceive(System::IClipboard* data)
{
    if (data == nullptr)
    {
        return false;
    }
    if (IsNativeTransferType(m_applicativeType))
    {
        return data->HasFormat(ObjectClipboardFormat(m_object, m_applicativeType).c_str());
    }
    Serialization::CObjectClipboard clipboard(*data);
    // An empty applicative type is passed as null here and in Receive. The two calls must use the
    // same arguments, or data could be announced as acceptable and then refused.
    return clipboard.CanPaste(ObjectClipboardType(m_object).c_str(),
                              m_applicativeType.empty() ? nullptr : m_applicativeType.c_str());
}

bool CObjectDataReceiver::Receive(System::IClipboard* data)
{
    // The order matters: CanReceive rejects a null clipboard, which the size check then
    // dereferences. Both run before any gesture, so refused data leaves "alive" and the object's
    // capture alone.
    if (!CanReceive(data) ||
        !FitsTransferLimit(*data, ObjectClipboardFormat(m_object, m_applicativeType).c_str()))
    {
        return false;
    }
    if (IsNativeTransferType(m_applicativeType))
    {
        const CLoadGesture gesture(m_object, m_alive);
        return TakeNativeTransfer(m_applicativeType, m_object, *data);
    }
    Serialization::CObjectClipboard clipboard(*data);
    Containers::CNamedAttributes context;
    if (!m_context.empty())
    {
        context.SetAttribute("ApplicativeContext", m_context.c_str());
        // The clipboard is given the address of context, which therefore has to stay in scope
        // until Paste has returned.
        clipboard.SetContext(&context);
    }
    // The gesture is a scoped object, opened just before the read and closed when the function
    // returns, whether or not the paste succeeds.
    const CLoadGesture gesture(m_object, m_alive);
    CContentReader reader(m_object);
    return clipboard.Paste(reader, ObjectClipboardType(m_object).c_str(),
                           m_applicativeType.empty() ? nullptr : m_applicativeType.c_str());
}
} // namespace Orvik::AppEngine::GUIActions

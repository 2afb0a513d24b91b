#pragma once

#include "foundation/core/CCharString.h"
#include "foundation/serialization/IObjectClipboard.h"

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::System
{
class IClipboard;
}

namespace Orvik::Serialization
{
class CXmlDataObject;

// Sets format to the clipboard format name of a kind and type:
// "_TarnwellAudio_-[" + kind + "]-" + type (a null text adds nothing).
void MakeFormatName(const char* type, const char* kind, Core::CCharString& format);

// The object clipboard over a clipboard (not owned): the system clipboard or
// the data of a drag-and-drop operation. A copied object is the compact text
// of an XML data object in the attribute layout, with its terminating zero:
// the root "ClipboardData", carrying "DataType" (the class GUID) for typed
// copies, and the object's values in the child element "Data".
//
// A format matches a kind when the text between the prefix and the first "]-"
// equals it, and a type when the text after it equals the type or is a class
// registered under the type taken as an interface. Formats are tried in the
// clipboard's order and only the first match is read. Failures are quiet
// false or null results. Made on the stack by one command, on the GUI thread.
class CObjectClipboard : public virtual IObjectClipboard
{
public:
    explicit CObjectClipboard(System::IClipboard& clipboard);

    // The context (not owned) handed to the objects copied and pasted.
    void SetContext(const Containers::IConstNamedAttributes* context);

    bool Clear() override;
    bool Copy(const ISerialize& object, const char* type, const char* kind) override;
    bool CopyTyped(const ITypeSerializable& object, const char* type, const char* kind) override;
    bool CanPaste(const char* type, const char* kind) override;
    bool CanCreateObject(const char* interfaceId, const char* kind) override;
    bool Paste(IDeSerialize& object, const char* type, const char* kind) override;
    void* CreateObject(const char* interfaceId, const char* kind) override;

private:
    bool CopyObject(const ISerialize& object, const char* dataType, const char* type, const char* kind);
    // The name of the first format of the kind whose type part passes the
    // test; false when none does or the clipboard cannot enumerate.
    template <class TypeTest> bool FindFormat(const char* kind, TypeTest typeTest, Core::CCharString& format);
    // Parses the data of the format into document; false when there is no
    // data or it does not parse.
    bool ReadFormat(const char* format, CXmlDataObject& document);

    System::IClipboard* m_clipboard;
    const Containers::IConstNamedAttributes* m_context;
};
} // namespace Orvik::Serialization

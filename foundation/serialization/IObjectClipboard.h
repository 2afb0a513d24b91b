#pragma once

namespace Orvik::Serialization
{
class IDeSerialize;
class ISerialize;
class ITypeSerializable;

// Copies serializable objects to a clipboard and pastes them back. Each copy
// is stored under a format named after a kind (what the data is for) and a
// type (a type identifier, usually a GUID), so that paste commands can tell
// without reading the data whether the clipboard holds something they take.
// A null kind or type means "not given"; on the paste side it matches any.
class IObjectClipboard
{
public:
    // Empties the clipboard; copy commands call it before copying.
    virtual bool Clear() = 0;
    // Writes the object under the format of the kind and type.
    virtual bool Copy(const ISerialize& object, const char* type, const char* kind) = 0;
    // Writes the object with its class GUID, so that a paste can create it;
    // without a type the format's type is the class GUID.
    virtual bool CopyTyped(const ITypeSerializable& object, const char* type, const char* kind) = 0;
    // Whether a matching format is on the clipboard; the data is not read.
    virtual bool CanPaste(const char* type, const char* kind) = 0;
    // Whether the clipboard holds an object that can be created as that interface.
    virtual bool CanCreateObject(const char* interfaceId, const char* kind) = 0;
    // Reads the object of the first matching format into the given object; its
    // result, false when nothing matches.
    virtual bool Paste(IDeSerialize& object, const char* type, const char* kind) = 0;
    // A new, unfilled object of the stored class as that interface (owned by
    // the caller), or null; Paste fills it.
    virtual void* CreateObject(const char* interfaceId, const char* kind) = 0;
    virtual ~IObjectClipboard() = default;
};
} // namespace Orvik::Serialization

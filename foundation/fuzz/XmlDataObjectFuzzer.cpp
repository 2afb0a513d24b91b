// Feeds arbitrary bytes to the XML data object as a stored document and reads
// it the ways the system does: as a memory data object, a data buffer, a typed
// value and single values of every kind. Whatever was read and written back
// must print as a document that parses again.
#include "foundation/runtime/FoundationRegistration.h"
#include "foundation/serialization/CDataBuffer.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/serialization/TRuntimeDeSerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
using namespace Orvik::Serialization;

std::unique_ptr<char[]> Print(const CXmlDataObject& data)
{
    char* text = nullptr;
    data.ToText(text);
    return std::unique_ptr<char[]>(text);
}

// A text that the data objects printed must parse back.
void CheckReparses(const CXmlDataObject& data, EXmlLayout layout)
{
    const std::unique_ptr<char[]> text = Print(data);
    CXmlDataObject again("Root", layout);
    if (!again.Parse(text.get()))
    {
        std::abort();
    }
}

void ReadValues(const CXmlDataObject& input)
{
    for (const char* name : {"a", "b", "value", "type", "isNull", "idCount", "id0"})
    {
        int number = 0;
        std::int64_t wide = 0;
        float single = 0;
        double real = 0;
        bool flag = false;
        input.ReadInt(name, number);
        input.ReadInt64(name, wide);
        input.ReadFloat(name, single);
        input.ReadDouble(name, real);
        input.ReadBool(name, flag);
        char* text = nullptr;
        if (input.ReadString(name, text))
        {
            delete[] text;
        }
        unsigned char* bytes = nullptr;
        std::int64_t size = 0;
        if (input.ReadData(name, bytes, size))
        {
            delete[] bytes;
        }
        unsigned char buffer[16];
        std::int64_t capacity = sizeof(buffer);
        input.ReadData(name, static_cast<void*>(buffer), capacity);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Orvik::Runtime::RegisterFoundationClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (EXmlLayout layout : {kXmlAttributes, kXmlElements, kXmlTypedElements})
    {
        CXmlDataObject input("Root", layout);
        if (!input.Parse(reinterpret_cast<const char*>(data), size))
        {
            return 0;
        }
        CheckReparses(input, layout);
        ReadValues(input);

        CDataBuffer buffer;
        buffer.DeSerialize(input);
        CDataBuffer* typed = nullptr;
        TRuntimeDeSerializer<CDataBuffer> typedReader(&typed);
        input.ReadObject("value", typedReader);
        delete typed;

        CMemDataObject memory;
        memory.DeSerialize(input);
        CXmlDataObject output("Root", layout);
        memory.Serialize(output);
        CheckReparses(output, layout);
    }
    return 0;
}

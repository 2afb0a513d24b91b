#pragma once

#include "foundation/serialization/CPartialReadStream.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/IReadDataStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace Orvik::Audio::Fuzz
{
// Stops the run when a property that must hold does not.
inline void Check(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

// Calls read with the input parsed as an XML document in the attribute and
// the typed-element layouts, each as a complete and as a partial stream.
template <class Read> void ReadAsDocuments(const std::uint8_t* data, std::size_t size, Read read)
{
    for (Serialization::EXmlLayout layout : {Serialization::kXmlAttributes, Serialization::kXmlTypedElements})
    {
        Serialization::CXmlDataObject input("Root", layout);
        if (!input.Parse(reinterpret_cast<const char*>(data), size))
        {
            return;
        }
        read(static_cast<const Serialization::IReadDataStream&>(input));
        read(static_cast<const Serialization::IReadDataStream&>(Serialization::CPartialReadStream(input)));
    }
}
} // namespace Orvik::Audio::Fuzz

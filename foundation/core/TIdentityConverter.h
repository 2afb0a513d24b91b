#pragma once

namespace Orvik::Core
{
// Converter of the vector adapters for element types that already are their
// interface: an element C is shown as its base I without any conversion.
template <class I, class C> class TIdentityConverter
{
public:
    static I* Convert(C* element) { return element; }
    static const I* Convert(const C* element) { return element; }
};
} // namespace Orvik::Core

#include "skin/parser/CBoundedXmlMemory.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstddef>
#include <new>

namespace Orvik::AppEngine
{
namespace
{
// Each block starts with its size, kept in a header that keeps the block
// aligned for any type.
constexpr std::size_t kHeaderBytes = alignof(std::max_align_t);
} // namespace

xercesc::MemoryManager* CBoundedXmlMemory::getExceptionMemoryManager()
{
    return xercesc::XMLPlatformUtils::fgMemoryManager;
}

void* CBoundedXmlMemory::allocate(XMLSize_t size)
{
    if (size > m_bound - m_held)
    {
        m_boundReached = true;
        throw xercesc::OutOfMemoryException();
    }
    auto* block = static_cast<unsigned char*>(::operator new(size + kHeaderBytes, std::nothrow));
    if (block == nullptr)
    {
        throw xercesc::OutOfMemoryException();
    }
    *reinterpret_cast<std::size_t*>(block) = size;
    m_held += size;
    return block + kHeaderBytes;
}

void CBoundedXmlMemory::deallocate(void* pointer)
{
    if (pointer == nullptr)
    {
        return;
    }
    unsigned char* block = static_cast<unsigned char*>(pointer) - kHeaderBytes;
    m_held -= *reinterpret_cast<std::size_t*>(block);
    ::operator delete(block);
}
} // namespace Orvik::AppEngine

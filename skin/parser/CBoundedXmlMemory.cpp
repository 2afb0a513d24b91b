/*
 * Serves allocations from the heap with a header in front of each block, and links the blocks in a
 * doubly linked list. deallocate steps back from the caller's pointer to that header, so it can
 * unlink a block without a search. The destructor walks the same list to free what is left.
 */
#include "skin/parser/CBoundedXmlMemory.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstddef>
#include <new>

namespace Orvik::AppEngine
{
CBoundedXmlMemory::~CBoundedXmlMemory()
{
    while (m_blocks != nullptr)
    {
        CBlock* const next = m_blocks->next;
        ::operator delete(m_blocks);
        m_blocks = next;
    }
}

xercesc::MemoryManager* CBoundedXmlMemory::getExceptionMemoryManager()
{
    // Memory for exceptions comes from the library's global manager, so it needs no room under the
    // bound.
    return xercesc::XMLPlatformUtils::fgMemoryManager;
}

void* CBoundedXmlMemory::allocate(XMLSize_t size)
{
    // m_held stays at or below m_bound, so this cannot wrap, as m_held + size could: with a bound
    // of 100 and 80 held, 20 passes and 21 throws.
    if (size > m_bound - m_held)
    {
        m_boundReached = true;
        throw xercesc::OutOfMemoryException();
    }
    auto* block = static_cast<CBlock*>(::operator new(size + kHeaderBytes, std::nothrow));
    if (block == nullptr)
    {
        // A failed heap allocation leaves m_boundReached unset, which tells the two failures
        // apart.
        throw xercesc::OutOfMemoryException();
    }
    block->previous = nullptr;
    block->next = m_blocks;
    block->size = size;
    if (m_blocks != nullptr)
    {
        m_blocks->previous = block;
    }
    m_blocks = block;
    m_held += size;
    return reinterpret_cast<unsigned char*>(block) + kHeaderBytes;
}

void CBoundedXmlMemory::deallocate(void* pointer)
{
    if (pointer == nullptr)
    {
        return;
    }
    auto* block = reinterpret_cast<CBlock*>(static_cast<unsigned char*>(pointer) - kHeaderBytes);
    if (block->previous != nullptr)
    {
        block->previous->next = block->next;
    }
    else
    {
        m_blocks = block->next;
    }
    if (block->next != nullptr)
    {
        block->next->previous = block->previous;
    }
    m_held -= block->size;
    ::operator delete(block);
}
} // namespace Orvik::AppEngine

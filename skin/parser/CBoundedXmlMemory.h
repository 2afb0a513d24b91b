#pragma once

#include <xercesc/framework/MemoryManager.hpp>

#include <cstddef>

namespace Orvik::AppEngine
{
// The memory of one XML reader, bounded: an allocation that would take the
// bytes held past the bound throws the library's out-of-memory exception,
// which ends the document. A document's entity references expand inside the
// reader before any of it is seen; this keeps one element's expansion small.
class CBoundedXmlMemory : public xercesc::MemoryManager
{
public:
    explicit CBoundedXmlMemory(std::size_t bound) : m_bound(bound) {}

    xercesc::MemoryManager* getExceptionMemoryManager() override;
    void* allocate(XMLSize_t size) override;
    void deallocate(void* pointer) override;

    bool IsBoundReached() const { return m_boundReached; }

private:
    std::size_t m_bound;
    std::size_t m_held = 0;
    bool m_boundReached = false;
};
} // namespace Orvik::AppEngine

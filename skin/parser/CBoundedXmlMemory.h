#pragma once

#include <xercesc/framework/MemoryManager.hpp>

#include <cstddef>

namespace Orvik::AppEngine
{
// The memory of one XML reader, bounded: an allocation that would take the
// bytes held past the bound throws the library's out-of-memory exception,
// which ends the document. A document's entity references expand inside the
// reader before any of it is seen; this keeps one element's expansion small.
// The reader abandoned at that exception may leave blocks out: they are
// freed with this object, which outlives the reader.
class CBoundedXmlMemory : public xercesc::MemoryManager
{
public:
    explicit CBoundedXmlMemory(std::size_t bound) : m_bound(bound) {}
    CBoundedXmlMemory(const CBoundedXmlMemory&) = delete;
    CBoundedXmlMemory& operator=(const CBoundedXmlMemory&) = delete;
    ~CBoundedXmlMemory() override;

    xercesc::MemoryManager* getExceptionMemoryManager() override;
    void* allocate(XMLSize_t size) override;
    void deallocate(void* pointer) override;

    bool IsBoundReached() const { return m_boundReached; }
    std::size_t GetBytesHeld() const { return m_held; }

private:
    // Each block starts with this header, linking the blocks still out.
    struct CBlock
    {
        CBlock* previous;
        CBlock* next;
        std::size_t size;
    };
    // The header's room, rounded up so that the block after it stays aligned
    // for any type.
    static constexpr std::size_t kHeaderBytes = (sizeof(CBlock) + alignof(std::max_align_t) - 1) /
                                                alignof(std::max_align_t) * alignof(std::max_align_t);

    std::size_t m_bound;
    std::size_t m_held = 0;
    CBlock* m_blocks = nullptr;
    bool m_boundReached = false;
};
} // namespace Orvik::AppEngine

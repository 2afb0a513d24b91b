#include "foundation/runtime/CNameStore.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Orvik::Runtime
{
namespace
{
constexpr std::size_t kBlockBytes = 4096;
} // namespace

// A block's header, followed by its bytes: names, each after a pointer back
// to the block.
struct CNameStore::CBlock
{
    std::size_t capacity;
    std::size_t used;
    std::size_t live;

    char* Bytes() { return reinterpret_cast<char*>(this + 1); }
};

namespace
{
// The room a name of that length takes: the block pointer, the text and its
// zero, rounded up so the next block pointer stays aligned.
std::size_t RoomOf(std::size_t length)
{
    const std::size_t raw = sizeof(void*) + length + 1;
    return (raw + alignof(void*) - 1) / alignof(void*) * alignof(void*);
}
} // namespace

CNameStore::~CNameStore()
{
    if (m_current != nullptr)
    {
        ::operator delete(m_current);
    }
}

CNameStore::CBlock* CNameStore::NewBlock(std::size_t capacity)
{
    void* memory = ::operator new(sizeof(CBlock) + capacity);
    return new (memory) CBlock{capacity, 0, 0};
}

const char* CNameStore::Copy(const char* name, std::size_t length)
{
    const std::size_t room = RoomOf(length);
    CBlock* block = m_current;
    if (room > kBlockBytes - sizeof(CBlock))
    {
        block = NewBlock(room);
    }
    else if (block == nullptr || block->used + room > block->capacity)
    {
        // A full block in use stays until its last name goes.
        if (block != nullptr && block->live == 0)
        {
            ::operator delete(block);
        }
        block = NewBlock(kBlockBytes - sizeof(CBlock));
        m_current = block;
    }
    char* slot = block->Bytes() + block->used;
    std::memcpy(slot, &block, sizeof(block));
    char* copy = slot + sizeof(block);
    std::memcpy(copy, name, length);
    copy[length] = '\0';
    block->used += room;
    ++block->live;
    return copy;
}

void CNameStore::Release(const char* copy)
{
    CBlock* block = nullptr;
    std::memcpy(&block, copy - sizeof(block), sizeof(block));
    if (--block->live != 0)
    {
        return;
    }
    if (block == m_current)
    {
        block->used = 0;
        return;
    }
    ::operator delete(block);
}
} // namespace Orvik::Runtime

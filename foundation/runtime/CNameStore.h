#pragma once

#include <cstddef>

namespace Orvik::Runtime
{
// Keeps the names of a dictionary: copies of them sit one after another in
// blocks of about 4 KB, each name behind a pointer to its block, so that
// entering a name allocates only when a block is full. A block is freed when
// the last of its names is released, the block in use is filled again from
// its start when it empties. A name longer than a block gets a block of its
// own. No lock: one thread at a time.
class CNameStore
{
public:
    CNameStore() = default;
    CNameStore(const CNameStore&) = delete;
    CNameStore& operator=(const CNameStore&) = delete;
    // Frees every block; names still kept dangle.
    ~CNameStore();

    // A copy of the first length bytes of name, terminated by a zero; valid
    // until it is released.
    const char* Copy(const char* name, std::size_t length);
    // Gives back a copy this store made.
    void Release(const char* copy);

private:
    struct CBlock;

    static CBlock* NewBlock(std::size_t capacity);

    CBlock* m_current = nullptr;
};
} // namespace Orvik::Runtime

#pragma once

#include "graphics/CFontDescription.h"
#include "graphics/CSharedHandle.h"
#include "system/CCriticalSection.h"

#include <string>
#include <unordered_map>

namespace Orvik::Graphics
{
// Lets fonts with the same description share one native font. Acquire and
// Release may be called from any thread.
class CFontManager
{
public:
    CFontManager() = default;
    ~CFontManager();
    CFontManager(const CFontManager&) = delete;
    CFontManager& operator=(const CFontManager&) = delete;

    // The process-wide manager, made on first use.
    static CFontManager& Instance();

    // The native font of the description (possibly null), one more
    // reference to it.
    wl::HFONT Acquire(const IFontDescription& description);
    // Gives back a reference taken for the description; the last one deletes
    // the native font. A description it does not hold does nothing.
    void Release(const IFontDescription& description);
    // Entries held (for tests and diagnostics).
    std::size_t GetCount();

private:
    struct Key
    {
        std::string faceName;
        int size;
        int sizeUnit;
        int weight;
        int quality;
        bool italic;
        bool underline;
        bool strikeOut;
        bool operator==(const Key& other) const = default;
    };
    struct KeyHash
    {
        std::size_t operator()(const Key& key) const;
    };
    static Key KeyOf(const IFontDescription& description);

    System::CCriticalSection m_lock;
    std::unordered_map<Key, CSharedHandle*, KeyHash> m_fonts;
};

// The process-wide font manager.
CFontManager& GetFontManager();
} // namespace Orvik::Graphics

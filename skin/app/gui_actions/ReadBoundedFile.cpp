/*
 * Reads a whole regular file into memory, and fails with an empty vector when the file cannot be
 * read, exceeds the bound or grows during the read.
 */
#include "skin/app/gui_actions/ReadBoundedFile.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace Orvik::AppEngine::GUIActions
{
bool ReadBoundedFile(const char* path, std::size_t maxSize, std::vector<char>& text)
{
    text.clear();
    struct stat info;
    // Folders, pipes and devices are turned away, since their reported size does not tell how much
    // a read would yield.
    if (path == nullptr || stat(path, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > maxSize)
    {
        return false;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    if (file == nullptr)
    {
        return false;
    }
    // The file may grow after the size was asked: one byte past the bound
    // tells that it did.
    text.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t total = 0;
    // fread may deliver less than asked, so the loop goes on until the buffer is full or a read
    // gives nothing; ferror then tells an error from the end of the file.
    while (total < text.size())
    {
        const std::size_t read = std::fread(text.data() + total, 1, text.size() - total, file.get());
        if (read == 0)
        {
            break;
        }
        total += read;
    }
    // For a file of 10 bytes the buffer has 11: a total of 11 means it grew and fails, while 8
    // means it shrank and is accepted at that length.
    if (std::ferror(file.get()) != 0 || total > maxSize || total > static_cast<std::size_t>(info.st_size))
    {
        text.clear();
        return false;
    }
    text.resize(total);
    return true;
}
} // namespace Orvik::AppEngine::GUIActions

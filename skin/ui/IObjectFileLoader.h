#pragma once

namespace Orvik::AppEngine
{
// Opens a file into one model object, the loader chosen by the file's
// extension.
class IObjectFileLoader
{
public:
    // False leaves the object as it was.
    virtual bool Load(const char* path) = 0;
    virtual ~IObjectFileLoader() = default;
};
} // namespace Orvik::AppEngine

/*
 * Each call makes a new builder bound to the given menu, which must outlive it.
 */
#include "skin/app/CDirectoryMenuBuilderCreator.h"

#include "skin/app/CDirectoryMenuBuilder.h"

namespace Orvik::AppEngine
{
IDirectoryMenuBuilder* CDirectoryMenuBuilderCreator::CreateBuilder(GUI::IMenu& target)
{
    return new CDirectoryMenuBuilder(target);
}
} // namespace Orvik::AppEngine

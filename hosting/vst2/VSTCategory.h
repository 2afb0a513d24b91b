#pragma once

#include <cstdint>

namespace Orvik::Audio::VSTHost
{
// The product category code of an effect's category answer.
int VSTCategoryToProductCategory(std::intptr_t category);
} // namespace Orvik::Audio::VSTHost

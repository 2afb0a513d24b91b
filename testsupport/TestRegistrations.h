#pragma once

namespace Orvik::TestSupport
{
// Calls the load-time registration functions of the libraries a test
// executable links, in layer order. Generated for each test executable.
void RegisterLinkedLibraries();
} // namespace Orvik::TestSupport

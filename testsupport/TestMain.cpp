/*
 * Registers the linked libraries before GoogleTest runs any test.
 */
#include "testsupport/TestRegistrations.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    Orvik::TestSupport::RegisterLinkedLibraries();
    return RUN_ALL_TESTS();
}

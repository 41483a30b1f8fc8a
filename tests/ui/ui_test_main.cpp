// Test entry for widget tests: the same guarded application object as the program.
#include "GuardedApplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TGuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

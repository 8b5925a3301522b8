// The engine test program: the engine's data types and the tests' own, then every engine test.
#include <gmock/gmock.h>

#include "platform/EngineTypes.h"
#include "support/TestTypes.h"

int main(int argc, char** argv) {
    platform::RegisterEngineTypes();
    gatehold::test::RegisterEngineTestTypes();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}

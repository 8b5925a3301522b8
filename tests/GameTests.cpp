// The game test program: the engine's, the game's and the program's data types and the tests'
// own, then every game, program and end-to-end test.
#include <gmock/gmock.h>

#include "Enemies/SpineFixture.h"
#include "app/AppTypes.h"

int main(int argc, char** argv) {
    app::RegisterAppTypes();
    gatehold::test::RegisterSpineTestTypes();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}

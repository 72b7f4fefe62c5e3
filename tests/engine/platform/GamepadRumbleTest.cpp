#include <gtest/gtest.h>

#include "engine/platform/GamepadRumble.h"

using namespace Engine;

// Whatever the machine has: the answer is stable, and without a controller a rumble fails cleanly.
TEST(GamepadRumble, AnswersWithOrWithoutAController) {
    const bool available = GamepadRumble::Available();
    EXPECT_EQ(GamepadRumble::Available(), available);
    std::string error;
    if (!available) {
        EXPECT_FALSE(GamepadRumble::Rumble(0.5f, 10, error));
        EXPECT_FALSE(error.empty());
    }
    GamepadRumble::Shutdown();
}

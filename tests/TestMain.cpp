#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/GameComponents.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests check log lines through listeners; only errors reach the terminal.
    Engine::Log::SetStderrMinimum(Engine::LogType::Error);
    RegisterGameComponents();
    return RUN_ALL_TESTS();
}

#include <iostream>
#include <string>
#include <vector>

#include "app/Starcut.h"
#include "app/StopSignal.h"
#include "engine/core/Log.h"
#include "game/GameComponents.h"

int main(int argc, char** argv) {
    // Information lines go to the log file only; warnings and errors also reach the terminal.
    Engine::Log::SetStderrMinimum(Engine::LogType::Warning);
    RegisterGameComponents();
    StopSignal::Install();
    return Starcut::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}

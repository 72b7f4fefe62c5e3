#pragma once
// The named phases of one frame, in the order the frame loop runs them. Everything the engine
// calls during a frame is an entry of one of these phases (see Application).

#include <array>

namespace Engine {

enum class FramePhase {
    Input,         // platform events, then the event system: raycasts, pointer press / release
    Requests,      // finished resource and scene requests, due SDK callbacks
    PhysicsSteps,  // run once per fixed step while the accumulated frame time covers one
    FrameSteps,    // the frame hook of the engine-called components
    Routines,      // routines resume, queued log messages go out
    LateServices,  // UI layout and drawing data, audio sync
    Render,        // the picture (nothing headless)
    EndOfFrame,    // destroyed objects are freed
};

inline constexpr std::array<FramePhase, 8> AllFramePhases{
    FramePhase::Input,     FramePhase::Requests,     FramePhase::PhysicsSteps, FramePhase::FrameSteps,
    FramePhase::Routines,  FramePhase::LateServices, FramePhase::Render,       FramePhase::EndOfFrame,
};

// "Input", "Requests", "PhysicsSteps", ...
const char* FramePhaseName(FramePhase phase);

}  // namespace Engine

#pragma once
// A reflection probe. Our lit shader takes its reflections from the ambient colour, so a probe
// captures nothing; it counts the capture requests so that callers can be checked.

#include "engine/core/Component.h"

namespace Engine {

class ReflectionProbe final : public Component {
public:
    template <class Archive> void Fields(Archive&) {}

    // Asks for one capture.
    void RenderProbe() { ++renderRequests; }
    int RenderRequests() const { return renderRequests; }

private:
    int renderRequests = 0;
};

}  // namespace Engine

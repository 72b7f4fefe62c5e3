#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "parvo/FullScreenInputHandler.h"

// Stands in for the game controller: forwards its pointer calls to the handler unchanged.
struct InputForwarder : Engine::Component, Engine::IPointerDownHandler, Engine::IPointerUpHandler {
    Parvo::FullScreenInputHandler* handler = nullptr;
    int presses = 0;
    void OnPointerDown(Engine::PointerEventData& e) override {
        ++presses;
        handler->OnPointerDown(e);
    }
    void OnPointerUp(Engine::PointerEventData& e) override { handler->OnPointerUp(e); }
};

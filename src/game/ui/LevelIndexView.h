#pragma once
// The level number on screen: one digit image per decimal place (entry 0 the units), leading
// zeros hidden, the digits shown centred where all the places would stand, and a caption beside it.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

class LevelIndexView final : public Engine::Component {
public:
    // Scene data.
    std::vector<std::shared_ptr<Engine::Sprite>> digitSprites;  // the digits 0 to 9
    std::vector<Engine::Ref<Engine::Image>> digits;            // entry 0 is the units
    Engine::Ref<Engine::Graphic> label;

    template <class Archive> void Fields(Archive& ar) {
        ar("digitSprites", digitSprites);
        ar("digits", digits);
        ar("label", label);
    }

    // Shows `index` + 1, clamped to what the digit images can show.
    void Show(int index);
    void Hide();
    int Index() const { return index; }

private:
    int index = 0;
    std::vector<float> slotX;  // each place's horizontal position as the scene laid it out
};

/*
 * Watches pointer presses and calls onMatch when the latest ones spell the code. The word is a
 * sliding window of the code's length: each press drops the oldest character and adds the digit of
 * its cell. With code 159, presses 5, 1, 5, 9 end in the window 159 and match.
 */
#include "parvo/hypercasual/debug/HiddenCommand.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/platform/Screen.h"

namespace Parvo::HyperCasual {

HiddenCommand::HiddenCommand() { SetHooks(Engine::Hook::Start); }

void HiddenCommand::OnStart() { PrepareWord(); }

void HiddenCommand::PrepareWord() {
    // No tap spells a character outside 1 to 9.
    code = password.empty() ? std::string(9, '-') : password;
    word.assign(code.size(), ' ');
}

int HiddenCommand::Cell(const Engine::Vector2& pixel, int screenWidth, int screenHeight) {
    // Floor keeps a point just left of the screen at column -1, where a plain cast would give 0.
    // On a 300 x 600 screen, (250, 100) gives column 2, row 0 and cell 3.
    const int column = static_cast<int>(std::floor(pixel.x * 3.0f / static_cast<float>(screenWidth)));
    const int row = static_cast<int>(std::floor(pixel.y * 3.0f / static_cast<float>(screenHeight)));
    if (column < 0 || column > 2 || row < 0 || row > 2) return 0;
    return 1 + column + 3 * row;
}

void HiddenCommand::Query(const Engine::PointerEventData& pointer, std::vector<Engine::RaycastResult>&) {
    // Covers a query that arrives before OnStart, while both strings are still empty.
    if (word.size() != code.size() || code.empty()) PrepareWord();
    // Only the change from up to down counts, so a held press adds one digit.
    if (!down && pointer.pressed && pointer.eligibleForClick) {
        // The cell where the press began, even when the finger has moved since.
        if (const int cell = Cell(pointer.pressPosition, Engine::Screen::Width(), Engine::Screen::Height())) {
            const double now = Engine::Time::UnscaledTime();
            if (maxTapInterval > 0.0f && now - lastTapTime > maxTapInterval) word.assign(code.size(), ' ');
            lastTapTime = now;
            word.erase(0, 1);
            word.push_back(static_cast<char>('0' + cell));
            if (word == code && onMatch) onMatch();
        }
    }
    down = pointer.pressed;
}

Engine::Camera* HiddenCommand::EventCamera() const { return camera ? camera.Get() : Engine::Camera::Main(); }

}  // namespace Parvo::HyperCasual

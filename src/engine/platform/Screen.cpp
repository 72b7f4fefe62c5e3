#include "engine/platform/Screen.h"

#include <algorithm>

namespace Engine {
namespace {

int width = Screen::DefaultWidth;
int height = Screen::DefaultHeight;

}  // namespace

int Screen::Width() { return width; }
int Screen::Height() { return height; }

void Screen::SetSize(int newWidth, int newHeight) {
    width = std::max(1, newWidth);
    height = std::max(1, newHeight);
}

void Screen::Reset() { SetSize(DefaultWidth, DefaultHeight); }

}  // namespace Engine

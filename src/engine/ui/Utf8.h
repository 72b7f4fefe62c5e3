#pragma once

#include <string>
#include <string_view>

namespace Engine::Utf8 {

// The code points of UTF-8 text; a malformed sequence gives U+FFFD and decoding goes on.
std::u32string Decode(std::string_view text);

}  // namespace Engine::Utf8

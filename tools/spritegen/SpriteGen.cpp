// Draws the UI sprites the game ships into the generated asset folder: the level digits, the
// level-complete banner and its glow, the swipe-hint finger, the switch knob, the vibration icons
// and the debug text's 16 × 16 glyph atlas. Glyphs come from the DejaVu fonts.
//
//   starcut_spritegen OUTPUT_DIR SANS_BOLD_TTF MONO_TTF

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <stb_image_write.h>
#include <stb_truetype.h>

namespace fs = std::filesystem;

namespace {

struct Picture {
    int width, height;
    std::vector<float> alpha;  // coverage 0 … 1, row 0 on top
    Picture(int w, int h) : width(w), height(h), alpha(std::size_t(w) * h, 0.0f) {}
    float& At(int x, int y) { return alpha[std::size_t(y) * width + x]; }
};

struct Font {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};

std::uint32_t BigEndian32(const std::vector<unsigned char>& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
}

// Whether the bytes hold a font table directory whose tables all lie inside the file. The glyph
// rasteriser trusts its input and reads wherever the tables point, so anything else stops here.
bool TablesInside(const std::vector<unsigned char>& bytes, std::size_t start) {
    if (start > bytes.size() || bytes.size() - start < 12) return false;
    const std::uint32_t tag = BigEndian32(bytes, start);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) return false;
    const std::size_t tables = std::size_t(bytes[start + 4]) << 8 | bytes[start + 5];
    if (bytes.size() - start - 12 < tables * 16) return false;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = start + 12 + i * 16;
        const std::uint64_t offset = BigEndian32(bytes, record + 8), length = BigEndian32(bytes, record + 12);
        if (offset + length > bytes.size()) return false;
    }
    return tables > 0;
}

// The font, or an empty string with the reason.
std::string LoadFont(const std::string& file, Font& font) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot be opened";
    font.bytes.assign(std::istreambuf_iterator<char>(in), {});
    std::size_t start = 0;
    if (font.bytes.size() >= 16 && BigEndian32(font.bytes, 0) == 0x74746366u /* ttcf: a collection */)
        start = BigEndian32(font.bytes, 12);
    if (!TablesInside(font.bytes, start) || !stbtt_InitFont(&font.info, font.bytes.data(), int(start)))
        return "is not a TrueType or OpenType font";
    if (!stbtt_FindGlyphIndex(&font.info, '0')) return "has no glyph for the digits";
    return {};
}

// Renders `text` at `pixelHeight` onto `picture` with its top-left at (x, y).
void DrawText(Font& font, const std::string& text, float pixelHeight, Picture& picture, int x, int y) {
    const float scale = stbtt_ScaleForPixelHeight(&font.info, pixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
    float pen = float(x);
    const int baseline = y + int(std::lround(ascent * scale));
    for (const char c : text) {
        int advance = 0, bearing = 0, w = 0, h = 0, ox = 0, oy = 0;
        stbtt_GetCodepointHMetrics(&font.info, c, &advance, &bearing);
        unsigned char* bitmap = stbtt_GetCodepointBitmap(&font.info, scale, scale, c, &w, &h, &ox, &oy);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const int px = int(pen) + ox + i, py = baseline + oy + j;
                if (px >= 0 && py >= 0 && px < picture.width && py < picture.height)
                    picture.At(px, py) = std::max(picture.At(px, py), bitmap[j * w + i] / 255.0f);
            }
        stbtt_FreeBitmap(bitmap, nullptr);
        pen += advance * scale;
    }
}

float TextWidth(Font& font, const std::string& text, float pixelHeight) {
    const float scale = stbtt_ScaleForPixelHeight(&font.info, pixelHeight);
    float width = 0.0f;
    for (const char c : text) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font.info, c, &advance, &bearing);
        width += advance * scale;
    }
    return width;
}

// Coverage of a shape given by its signed distance (pixels, negative inside), antialiased.
Picture Shape(int w, int h, const std::function<float(float, float)>& distance) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.At(x, y) = std::clamp(0.5f - distance(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
    return p;
}

// White where the picture covers, a dark outline `outline` pixels around it.
bool WriteOutlined(const fs::path& file, const Picture& p, int outline) {
    std::vector<std::uint8_t> rgba(std::size_t(p.width) * p.height * 4);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            float ring = 0.0f;
            for (int dy = -outline; dy <= outline; ++dy)
                for (int dx = -outline; dx <= outline; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= p.width || sy >= p.height || dx * dx + dy * dy > outline * outline) continue;
                    ring = std::max(ring, p.alpha[std::size_t(sy) * p.width + sx]);
                }
            const float fill = p.alpha[std::size_t(y) * p.width + x];
            std::uint8_t* o = &rgba[(std::size_t(y) * p.width + x) * 4];
            const float shade = 0.15f + 0.85f * fill;  // dark outline blending into the white fill
            o[0] = o[1] = o[2] = std::uint8_t(std::lround(255 * shade));
            o[3] = std::uint8_t(std::lround(255 * std::max(fill, ring)));
        }
    return stbi_write_png(file.string().c_str(), p.width, p.height, 4, rgba.data(), p.width * 4) != 0;
}

bool WriteWhite(const fs::path& file, const Picture& p) { return WriteOutlined(file, p, 0); }

float Capsule(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR SANS_BOLD_TTF MONO_TTF\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    Font bold, mono;
    for (const auto& [file, font] : {std::pair{argv[2], &bold}, std::pair{argv[3], &mono}}) {
        if (const std::string problem = LoadFont(file, *font); !problem.empty()) {
            std::fprintf(stderr, "spritegen: the font %s %s\n", file, problem.c_str());
            return 1;
        }
    }
    for (const fs::path& folder : {out / "Sprites/Digits", out / "Parvo/Sprites"}) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) {
            std::fprintf(stderr, "spritegen: cannot create %s: %s\n", folder.string().c_str(), error.message().c_str());
            return 1;
        }
    }
    bool ok = true;

    // Level digits: 96 pixels high, outlined so they read on any background.
    for (int d = 0; d <= 9; ++d) {
        const std::string digit(1, char('0' + d));
        Picture p(int(std::ceil(TextWidth(bold, digit, 120.0f))) + 16, 136);
        DrawText(bold, digit, 120.0f, p, 8, 8);
        ok &= WriteOutlined(out / "Sprites/Digits" / (digit + ".png"), p, 6);
    }

    // The level-complete banner and the glow behind it.
    {
        const std::string text = "LEVEL COMPLETE!";
        Picture p(int(std::ceil(TextWidth(bold, text, 120.0f))) + 24, 148);
        DrawText(bold, text, 120.0f, p, 12, 12);
        ok &= WriteOutlined(out / "Parvo/Sprites/LevelComplete.png", p, 8);
        ok &= WriteWhite(out / "Parvo/Sprites/Glow.png", Shape(256, 256, [](float x, float y) {
            // Opaque in the middle, fading linearly to nothing at the edge.
            return std::clamp(std::hypot(x - 128.0f, y - 128.0f) / 128.0f, 0.0f, 1.0f) - 0.5f;
        }));
    }

    // A disc (switch knob, icons), a switch track and the pointing finger of the swipe hint.
    ok &= WriteWhite(out / "Parvo/Sprites/Circle.png",
                     Shape(128, 128, [](float x, float y) { return std::hypot(x - 64.0f, y - 64.0f) - 62.0f; }));
    ok &= WriteWhite(out / "Parvo/Sprites/Track.png",
                     Shape(192, 96, [](float x, float y) { return Capsule(x, y, 48, 48, 144, 48, 46); }));
    ok &= WriteOutlined(out / "Parvo/Sprites/Finger.png", Shape(128, 192, [](float x, float y) {
        const float tip = Capsule(x, y, 64, 40, 64, 120, 22);
        const float palm = Capsule(x, y, 52, 150, 76, 150, 34);
        return std::min(tip, palm);
    }), 5);

    // A rounded panel for buttons and windows, drawn nine-sliced: its border file keeps the
    // rounded corners whole however the panel stretches.
    ok &= WriteWhite(out / "Parvo/Sprites/Panel.png", Shape(96, 96, [](float x, float y) {
        const float qx = std::max(std::abs(x - 48.0f) - 20.0f, 0.0f), qy = std::max(std::abs(y - 48.0f) - 20.0f, 0.0f);
        return std::hypot(qx, qy) - 26.0f;
    }));
    ok &= bool(std::ofstream(out / "Parvo/Sprites/Panel.border") << "32 32 32 32\n");

    // The rewarded button's icons: a film frame with a play mark (an advertisement to watch), and
    // a ring that a radial fill cuts open for the loading spinner.
    ok &= WriteWhite(out / "Parvo/Sprites/Movie.png", Shape(128, 96, [](float x, float y) {
        const float frame = std::max(std::abs(x - 64.0f) - 58.0f, std::abs(y - 48.0f) - 42.0f);
        const float inside = std::max(std::abs(x - 64.0f) - 50.0f, std::abs(y - 48.0f) - 34.0f);
        // The play mark: a triangle pointing right, as the largest distance to its three sides.
        const float px = x - 70.0f, py = y - 48.0f;
        const float play = std::max({-px - 16.0f, 0.83f * px + 0.55f * py - 9.0f, 0.83f * px - 0.55f * py - 9.0f});
        return std::min(std::max(frame, -inside), play);
    }));
    ok &= WriteWhite(out / "Parvo/Sprites/Ring.png",
                     Shape(128, 128, [](float x, float y) { return std::abs(std::hypot(x - 64.0f, y - 64.0f) - 52.0f) - 9.0f; }));

    // Vibration icons: a phone with waves beside it, and the same struck through.
    const auto phone = [](float x, float y) {
        const float body = std::max(std::abs(x - 64.0f) - 22.0f, std::abs(y - 64.0f) - 38.0f);
        const float inner = std::max(std::abs(x - 64.0f) - 15.0f, std::abs(y - 64.0f) - 31.0f);
        return std::max(body, -inner);
    };
    // Short arcs of a ring around the phone, left and right of it.
    const auto waves = [](float x, float y) {
        const float ring = std::abs(std::hypot(x - 64.0f, y - 64.0f) - 52.0f) - 3.0f;
        return std::max({ring, 26.0f - std::abs(x - 64.0f), std::abs(y - 64.0f) - 20.0f});
    };
    ok &= WriteWhite(out / "Parvo/Sprites/VibrationOn.png",
                     Shape(128, 128, [&](float x, float y) { return std::min(phone(x, y), waves(x, y)); }));
    ok &= WriteWhite(out / "Parvo/Sprites/VibrationOff.png", Shape(128, 128, [&](float x, float y) {
        return std::min(phone(x, y), Capsule(x, y, 20, 20, 108, 108, 5));
    }));

    // The debug text's atlas: 16 × 16 cells of 16 × 32 pixels, cell n holding character n; the
    // cell at column 15, row 8 is solid, for the text's background.
    {
        Picture p(256, 512);
        for (int code = 33; code < 127; ++code)
            DrawText(mono, std::string(1, char(code)), 26.0f, p, (code % 16) * 16 + 1, (code / 16) * 32 + 3);
        for (int y = 8 * 32; y < 9 * 32; ++y)
            for (int x = 15 * 16; x < 16 * 16; ++x) p.At(x, y) = 1.0f;
        ok &= WriteWhite(out / "Parvo/Sprites/DebugFont.png", p);
    }

    if (!ok) {
        std::fprintf(stderr, "spritegen: writing into %s failed\n", out.string().c_str());
        return 1;
    }
    std::ofstream(out / "Parvo/Sprites/sprites.stamp") << "generated\n";
    return 0;
}

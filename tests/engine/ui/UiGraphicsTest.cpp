#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFixture.h"

using namespace Engine;

namespace {

// Bounds of a mesh's vertices.
Rect Bounds(const UiMesh& mesh) {
    Vector2 lo(1e30f), hi(-1e30f);
    for (const UiVertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Area covered by a mesh's triangles.
float Area(const UiMesh& mesh) {
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vector2 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                      c = mesh.vertices[mesh.indices[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

class UiGraphicsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Resources::SetRoots({std::string(STARCUT_TEST_DATA) + "/assets"});
    }
    Image* AddImage(Vector2 size) {
        RectTransform* rect = AddRect(canvasObject, "Image", {0, 0}, {0, 0}, {0, 0}, {100, 100}, size);
        return rect->Owner().AddComponent<Image>();
    }
};

}  // namespace

// A PNG sprite keeps its rows top to bottom; its native size is its pixel size.
TEST_F(UiGraphicsTest, PngSpriteLoadsWithNativeSize) {
    const auto sprite = Resources::Load<Sprite>("Sprites/TwoRows");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->Size(), Vector2(4, 2));
    const Rect r = sprite->PixelRect();
    const UiTexture& texture = *sprite->Texture();
    EXPECT_EQ(texture.Pixel(int(r.x), int(r.y))[0], 255);      // top row red
    EXPECT_EQ(texture.Pixel(int(r.x), int(r.y) + 1)[2], 255);  // bottom row blue
    EXPECT_EQ(sprite->Uv({0, 1}), Vector2(r.x, r.y) / Vector2(texture.Width(), texture.Height()));  // top-left: row 0

    Image* image = AddImage({10, 10});
    image->SetSprite(sprite);
    image->SetNativeSize();
    EXPECT_EQ(image->GetRectTransform()->sizeDelta, Vector2(4, 2));

    // The nine-slice border from the file beside the picture; one that does not fit is logged.
    LogRecorder log;
    EXPECT_EQ(sprite->Border(), Vector4(0.0f));
    EXPECT_EQ(Resources::Load<Sprite>("Sprites/Bordered")->Border(), Vector4(1, 0, 1, 1));
    const auto bad = Resources::Load<Sprite>("Sprites/BadBorder");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->Border(), Vector4(0.0f));
    EXPECT_TRUE(log.Contains(LogType::Error, "BadBorder.border: a border needs four numbers"));
}

// Filled images show a part from their origin; sliced ones keep the border's corners whole,
// shrinking them only when the rectangle is smaller than both borders.
TEST_F(UiGraphicsTest, FilledAndSlicedGeometry) {
    auto texture = std::make_shared<UiTexture>(30, 30);
    Image* image = AddImage({200, 100});
    image->SetSprite(Sprite::FromTexture(texture, Vector4(10, 10, 10, 10)));

    const struct { Image::FillMethod method; int origin; Rect shown; } fills[] = {
        {Image::FillMethod::Horizontal, 0, {100, 100, 50, 100}},
        {Image::FillMethod::Horizontal, 1, {250, 100, 50, 100}},
        {Image::FillMethod::Vertical, 1, {100, 175, 200, 25}},
    };
    image->type = Image::Type::Filled;
    image->fillAmount = 0.25f;
    for (const auto& f : fills) {
        image->fillMethod = f.method;
        image->fillOrigin = f.origin;
        UiMesh mesh;
        image->PopulateMesh(mesh);
        EXPECT_EQ(Bounds(mesh), f.shown);
    }

    // Radial: a sector about the middle (200, 150) from the named edge, its area the amount's
    // share whenever the sector ends at a corner or an edge's middle.
    const struct { float amount; int origin; bool clockwise; Rect shown; } sectors[] = {
        {0.25f, 2, true, {200, 150, 100, 50}},     // from the top to the right: the upper-right quarter
        {0.5f, 0, true, {100, 100, 100, 100}},     // from the bottom over the left: the left half
        {0.125f, 1, false, {200, 150, 100, 50}},   // from the right up to the upper-right corner
        {0.75f, 3, false, {100, 100, 200, 100}},
        {1.0f, 0, true, {100, 100, 200, 100}},
    };
    image->fillMethod = Image::FillMethod::Radial360;
    for (const auto& f : sectors) {
        SCOPED_TRACE(f.amount);
        image->fillAmount = f.amount;
        image->fillOrigin = f.origin;
        image->fillClockwise = f.clockwise;
        UiMesh mesh;
        image->PopulateMesh(mesh);
        const Rect b = Bounds(mesh);
        EXPECT_NEAR(b.x, f.shown.x, 1e-3f);
        EXPECT_NEAR(b.y, f.shown.y, 1e-3f);
        EXPECT_NEAR(b.width, f.shown.width, 1e-3f);
        EXPECT_NEAR(b.height, f.shown.height, 1e-3f);
        EXPECT_NEAR(Area(mesh), 20000.0f * f.amount, 0.5f);
    }
    image->fillAmount = 0.75f;
    image->fillOrigin = 3;
    image->fillClockwise = false;
    UiMesh sector;
    image->PopulateMesh(sector);
    for (const UiVertex& v : sector.vertices)  // from the left down, round and up to the top: the upper-left quarter is left out
        EXPECT_FALSE(v.position.x < 199.0f && v.position.y > 151.0f) << v.position.x << "," << v.position.y;
    image->fillMethod = Image::FillMethod::Horizontal;

    image->type = Image::Type::Sliced;
    UiMesh mesh;
    image->PopulateMesh(mesh);
    ASSERT_EQ(mesh.vertices.size(), 9u * 4u);
    EXPECT_EQ(mesh.vertices[0].position, Vector2(100, 100));
    EXPECT_EQ(mesh.vertices[2].position, Vector2(110, 110));  // the lower-left corner stays 10 × 10
    EXPECT_EQ(Bounds(mesh), (Rect{100, 100, 200, 100}));

    image->GetRectTransform()->sizeDelta = {10, 10};
    mesh.Clear();
    image->PopulateMesh(mesh);
    EXPECT_EQ(mesh.vertices[2].position, Vector2(105, 105));
}

// Text lays out inside its rectangle by alignment, sharp at the canvas scale; a character the
// font lacks comes from the CJK fallback, and one no font has is drawn as a box and logged.
TEST_F(UiGraphicsTest, TextLayoutAndMissingCharacters) {
    ASSERT_TRUE(Font::Default()) << "DejaVu Sans is missing";
    Screen::SetSize(2160, 3840);  // two pixels per canvas unit
    RectTransform* rect = AddRect(canvasObject, "Label", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200});
    Text* text = rect->Owner().AddComponent<Text>();
    text->fontSize = 40;
    text->SetText("Level 12");

    const struct { Text::Anchor anchor; float x, y; } placements[] = {
        {Text::Anchor::UpperLeft, 0.0f, 1.0f}, {Text::Anchor::MiddleCenter, 0.5f, 0.5f}, {Text::Anchor::LowerRight, 1.0f, 0.0f},
    };
    for (const auto& p : placements) {
        SCOPED_TRACE(int(p.anchor));
        text->alignment = p.anchor;
        UiMesh mesh;
        text->PopulateMesh(mesh);
        EXPECT_EQ(mesh.vertices.size(), 7u * 4u);  // the blank draws nothing
        const Rect b = Bounds(mesh);
        EXPECT_TRUE(b.x >= 100 - 1 && b.x + b.width <= 500 + 1 && b.y >= 100 - 1 && b.y + b.height <= 300 + 1);
        const Vector2 free(400 - b.width, 200 - b.height);
        EXPECT_NEAR(b.x - 100, free.x * p.x, 0.2f * free.x + 4);
        EXPECT_NEAR(b.y - 100, free.y * p.y, 0.2f * free.y + 8);
    }
    EXPECT_NEAR(text->PreferredSize().y, Font::Default()->LineHeight(80) / 2, 0.01f);

    LogRecorder log;
    text->SetText("データ\U000E0001");  // katakana from the CJK font; a tag character no font has
    UiMesh mesh;
    text->PopulateMesh(mesh);
    EXPECT_EQ(mesh.vertices.size(), 4u * 4u);
    EXPECT_TRUE(log.Contains(LogType::Warning, "U+E0001"));
    mesh.Clear();
    text->PopulateMesh(mesh);
    EXPECT_EQ(log.Messages(LogType::Warning).size(), 1u) << "the missing character is reported once";

    // A font file that is no font is reported by name; the text keeps drawing with the default.
    text->font = Font::FromBytes("not a font at all", "Fonts/Broken.ttf");
    EXPECT_FALSE(text->font);
    EXPECT_TRUE(log.Contains(LogType::Error, "Fonts/Broken.ttf: not a readable TrueType or OpenType font"));
    text->SetText("OK");
    mesh.Clear();
    text->PopulateMesh(mesh);
    EXPECT_EQ(mesh.vertices.size(), 2u * 4u);
}

// A canvas tree read from a template keeps every designer value and its inner references, also
// in a copy; a sprite that does not exist is reported with the file and drawn as a plain
// rectangle, and a file that is no picture is reported by name.
// A wrapping text keeps every line inside its rectangle's width, breaking at spaces, between
// CJK characters, or inside a word too long for a line; without wrapping the line overflows.
TEST_F(UiGraphicsTest, TextWrapsWithinItsWidth) {
    ASSERT_TRUE(Font::Default()) << "DejaVu Sans is missing";
    RectTransform* rect = AddRect(canvasObject, "Label", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {300, 600});
    Text* text = rect->Owner().AddComponent<Text>();
    text->fontSize = 40;
    text->wrap = true;
    const struct { const char* text; int lines; } cases[] = {
        {"Can't load the data", 2},
        {"Check your connection now please", 3},
        {"Supercalifragilisticexpialidocious", 2},  // no space: breaks between letters
        {"データを読み込めません接続を確認してください", 3},
        {"short", 1},
        {"one\ntwo", 2},
    };
    const float lineStep = Font::Default()->LineHeight(40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        text->SetText(c.text);
        UiMesh mesh;
        text->PopulateMesh(mesh);
        const Rect b = Bounds(mesh);
        EXPECT_GE(b.x, 100 - 4);
        EXPECT_LE(b.x + b.width, 400 + 1);
        EXPECT_NEAR(text->PreferredSize().y, lineStep * c.lines, 1.0f);
    }
    text->SetText("Check your connection now please");
    text->wrap = false;
    UiMesh mesh;
    text->PopulateMesh(mesh);
    EXPECT_GT(Bounds(mesh).width, 300.0f);
    EXPECT_NEAR(text->PreferredSize().y, lineStep, 1.0f);
}

// Graphics that overlap nothing drawn since the last run of their texture join that run, so a
// row of buttons with labels is two draws; one that overlaps a later run starts a new one, so
// the picture keeps the hierarchy's order.
TEST_F(UiGraphicsTest, DrawListBatchesWhatDoesNotOverlap) {
    ASSERT_TRUE(Font::Default()) << "DejaVu Sans is missing";
    auto sprite = Sprite::FromTexture(std::make_shared<UiTexture>(8, 8));
    const auto button = [&](float x, const char* label) {
        RectTransform* rect = AddRect(canvasObject, label, {0, 0}, {0, 0}, {0, 0}, {x, 100}, {200, 100});
        rect->Owner().AddComponent<Image>()->SetSprite(sprite);
        RectTransform* labelRect = AddRect(&rect->Owner(), "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        Text* text = labelRect->Owner().AddComponent<Text>();
        text->SetText(label);
        text->fontSize = 40;
        text->alignment = Text::Anchor::MiddleCenter;
        return rect;
    };
    for (int i = 0; i < 4; ++i) button(50.0f + 250.0f * i, "OK");
    const auto textures = [] {
        std::vector<const UiTexture*> out;
        for (const UiDrawCommand& c : Canvas::BuildScreenDrawList().commands) out.push_back(c.texture.get());
        return out;
    };
    const UiTexture* glyphs = GlyphAtlas::Shared().Texture().get();
    EXPECT_EQ(textures(), (std::vector<const UiTexture*>{sprite->Texture().get(), glyphs}));

    // A sprite over the first label must draw after it, and a label over that sprite after both.
    button(100.0f, "Top");
    EXPECT_EQ(textures(), (std::vector<const UiTexture*>{sprite->Texture().get(), glyphs, sprite->Texture().get(), glyphs}));
    const UiDrawList list = Canvas::BuildScreenDrawList();
    std::uint32_t total = 0;
    for (const UiDrawCommand& c : list.commands) total += c.indexCount;
    EXPECT_EQ(total, list.mesh.indices.size()) << "every triangle is drawn once";
}

TEST_F(UiGraphicsTest, TemplateRoundTripCopyAndBadSprites) {
    LogRecorder log;
    const auto menu = Resources::Load<Template>("Templates/Menu");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(log.Contains(LogType::Warning, "Menu.json"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "Sprites/NoSuchSprite"));

    GameObject* live = menu->Instantiate(nullptr);
    RunFrames(1);
    const JsonOut written = WriteObjectTree(*live);
    GameObject* copy = Instantiate(*live, nullptr);
    RunFrames(1);
    EXPECT_EQ(WriteObjectTree(*copy), written);

    auto* toggle = copy->Find("Fps")->GetComponent<Toggle>();
    ASSERT_TRUE(toggle && toggle->graphic);
    EXPECT_EQ(toggle->graphic->GetGameObject(), copy->Find("Fps/Check")) << "the reference follows the copy";
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(copy->Find("Fps")->GetComponent<Image>()->GetSprite()->Path(), "Sprites/TwoRows");
    EXPECT_EQ(copy->GetComponent<Canvas>()->sortingOrder, 5);

    // The copy and the original both draw; the missing sprite falls back to a plain rectangle.
    const UiDrawList list = Canvas::BuildScreenDrawList();
    EXPECT_FALSE(list.commands.empty());
    const Image* missing = copy->Find("Missing")->GetComponent<Image>();
    UiMesh mesh;
    missing->PopulateMesh(mesh);
    EXPECT_EQ(mesh.vertices.size(), 4u);
    EXPECT_EQ(missing->MainTexture(), GlyphAtlas::Shared().Texture());
    EXPECT_EQ(mesh.vertices[0].uv, GlyphAtlas::WhiteUv());

    EXPECT_FALSE(Resources::Load<Sprite>("Sprites/NotAPicture"));
    EXPECT_TRUE(log.Contains(LogType::Error, "NotAPicture.png: not a readable PNG image"));
}

// A broken picture used in several places is named once, by its loader; a sprite that is not
// there at all is still warned about where the template asks for it.
TEST_F(UiGraphicsTest, ABrokenSpriteIsNamedOnceHoweverOftenTemplatesUseIt) {
    LogRecorder log;
    const auto broken = Resources::Load<Template>("Templates/BrokenSprites");
    ASSERT_TRUE(broken);
    int aboutBroken = 0;
    for (const auto& [type, line] : log.lines) aboutBroken += line.find("NotAPicture") != std::string::npos;
    EXPECT_EQ(aboutBroken, 1);
    EXPECT_TRUE(log.Contains(LogType::Error, "NotAPicture.png: not a readable PNG image"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "no resource \"Sprites/NoSuchSprite\"; left empty"));
    EXPECT_FALSE(broken->Instantiate(nullptr)->Find("B")->GetComponent<Image>()->GetSprite());
}

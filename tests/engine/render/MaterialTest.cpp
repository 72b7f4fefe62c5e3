#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialSet.h"

using namespace Engine;

using MaterialTest = AssetTest;

TEST_F(MaterialTest, ASetIsKeyedByFileStemAndKeepsEveryValue) {
    std::vector<std::string> problems;
    const MaterialSet set = MaterialSet::Load("Test", &problems);
    // Broken.json does not parse; the other three load, Mistyped with its default colour.
    ASSERT_EQ(set.Materials().size(), 3u);
    const auto glow = set.Find("Glow");
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->Shader(), "Lit");
    EXPECT_EQ(glow->GetColor(Material::MainColor), (Color{0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_EQ(glow->GetColor(Material::EmissionColor), (Color{1.0f, 0.5f, 0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(glow->GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(glow->TextureScale(), Vector2(2.0f, 3.0f));
    EXPECT_EQ(set.Find("Plain")->Shader(), "Unlit");
    EXPECT_EQ(set.Find("Mistyped")->GetColor(Material::MainColor), (Color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_FLOAT_EQ(set.Find("Mistyped")->GetFloat("_Glossiness"), 0.5f);
    EXPECT_FALSE(set.Find("Broken"));

    // One line per bad file, naming it (and the JSON path of a mistyped value).
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("Materials/Test/Broken"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("Mistyped.json"), std::string::npos) << problems[1];
    EXPECT_NE(problems[1].find("/color"), std::string::npos) << problems[1];
}

// A file its loader refuses is logged once: every enemy part naming a broken material asked for
// it again and logged the same parse error again.
TEST_F(MaterialTest, ABrokenFileIsLoggedOnceHoweverOftenItIsAskedFor) {
    LogRecorder log;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Resources::Load<Material>("Materials/Test/Broken"));
    EXPECT_EQ(log.Count("Material "), 1) << "the parse error, once";
}

TEST_F(MaterialTest, ASetWithoutMaterialsIsAProblem) {
    for (const char* name : {"Hollow", "Nowhere"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> problems;
        EXPECT_TRUE(MaterialSet::Load(name, &problems).Empty());
        // Hollow holds only a text file, itself reported.
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems.back().find(std::string("no materials under Materials/") + name), std::string::npos);
    }
}

TEST_F(MaterialTest, ACopyIsIndependentAndChangesCountAsVersions) {
    Material source("Enemy");
    source.SetColor(Material::EmissionColor, {0.5f, 0.0f, 0.0f, 1.0f});
    Material copy(source);
    copy.SetName("Enemy_copied");
    const std::uint64_t before = copy.Version();
    copy.SetColor(Material::EmissionColor, {1.0f, 1.0f, 1.0f, 1.0f});
    copy.SetFloat("_ScaleFactor", 540.0f);
    EXPECT_GT(copy.Version(), before);
    EXPECT_EQ(source.Name(), "Enemy");
    EXPECT_EQ(source.GetColor(Material::EmissionColor), (Color{0.5f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(source.HasFloat("_ScaleFactor"));
    EXPECT_FLOAT_EQ(copy.GetFloat("_ScaleFactor"), 540.0f);
}

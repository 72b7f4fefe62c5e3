/*
 * Checks object templates read from files: the inert tree they build, nested templates with
 * changes, the problems reported for faulty files, and the copies made from them. Two small
 * components stand for game code; their Fields methods list the designer data, and what is not
 * listed is run-time state. References get the closest look, since one that points inside a copied
 * subtree must lead to the copy's own object, while one that points outside must stay as it is.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

using namespace Engine;

namespace {

struct TestCannon : Component {
    int power = 1;
    template <class Archive> void Fields(Archive& ar) { ar("power", power); }
};

struct TestPart : Component {
    // Designer data.
    int initialHp = 1;
    std::string label;
    Ref<TestCannon> cannon;
    Ref<GameObject> outside;
    // The names given here are the keys used in the files, and the listed members are what a copy
    // takes over. Because hp is not listed, it starts at 0 in a copy whatever the source holds.
    template <class Archive> void Fields(Archive& ar) {
        ar("initialHp", initialHp);
        ar("label", label);
        ar("cannon", cannon);
        ar("outside", outside);
    }
    // Run-time state.
    int hp = 0;
    int enables = 0;
    TestPart() { SetHooks(Hook::Start); }
    void OnEnable() override { ++enables; }
    // Start carries the designer value into run-time state, so hp shows whether start has run: 0
    // before, initialHp after.
    void OnStart() override { hp = initialHp; }
};

class TemplateTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        // The static local registers the types once per process, although SetUp runs for every
        // test. This has to happen before a test loads a template, as an unregistered type name is
        // reported as a problem.
        static const bool registered = ComponentRegistry::Register<TestCannon>("TestCannon") &&
                                       ComponentRegistry::Register<TestPart>("TestPart");
        (void)registered;
    }
};

}  // namespace

TEST_F(TemplateTest, ReadsAnInertTreeWithResolvedReferences) {
    const auto part = Resources::Load<Template>("Templates/Part");
    ASSERT_TRUE(part);
    EXPECT_TRUE(part->Problems().empty());
    const GameObject& root = part->Root();
    EXPECT_TRUE(root.IsTemplate());
    EXPECT_FALSE(root.ActiveInHierarchy());
    const TestPart* p = part->RootComponent<TestPart>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->initialHp, 10);
    EXPECT_EQ(p->enables, 0);  // templates get no hooks
    ASSERT_TRUE(p->cannon);
    // The reference leads to the component on the object at this path within the same tree.
    EXPECT_EQ(p->cannon->GetGameObject(), root.Find("Hand/Cannon"));
    EXPECT_NEAR(glm::length(root.GetTransform().Forward() - Vector3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(root.Find("Hand")->GetTransform().LocalPosition().y, -0.5f);
    // The template's tree is kept out of the game scene, so loading it adds no root there.
    EXPECT_EQ(World::GameScene().RootCount(), 0u);
}

TEST_F(TemplateTest, NestedTemplatesTakeTheirChanges) {
    const auto enemy = Resources::Load<Template>("Templates/Enemy");
    ASSERT_TRUE(enemy);
    // The streamed message is evaluated only when the check fails, which means there is at least
    // one problem, so front() is never called on an empty list.
    EXPECT_TRUE(enemy->Problems().empty()) << enemy->Problems().front();
    const GameObject& root = enemy->Root();
    const GameObject* left = root.Find("LeftArm");
    const GameObject* right = root.Find("RightArm");
    ASSERT_TRUE(left && right);
    // Both arms contain the same object path, but 9 on the left and 3 on the right show that a
    // change reaches one nested copy and not the other.
    EXPECT_EQ(left->Find("Hand/Cannon")->GetComponent<TestCannon>()->power, 9);
    EXPECT_EQ(right->Find("Hand/Cannon")->GetComponent<TestCannon>()->power, 3);
    EXPECT_FALSE(left->Find("Hand")->ActiveSelf());
    EXPECT_EQ(right->GetComponent<TestPart>()->initialHp, 25);
    EXPECT_EQ(right->Components().size(), 2u);  // changed in place, not added twice
    // Each copy's reference points into its own subtree.
    EXPECT_EQ(left->GetComponent<TestPart>()->cannon->GetGameObject(), left->Find("Hand/Cannon"));
}

TEST_F(TemplateTest, ProblemsNameTheFileAndPathAndTheObjectIsStillBuilt) {
    LogRecorder log;
    const auto broken = Resources::Load<Template>("Templates/Broken");
    ASSERT_TRUE(broken);
    const auto& problems = broken->Problems();
    // Looks for a fragment in any of the problems, so neither their order nor the rest of the
    // message matters.
    const auto has = [&](const std::string& part) {
        return std::any_of(problems.begin(), problems.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("Broken.json:4: /components/0/initialHp: expected an integer, found a string"));
    EXPECT_TRUE(has("/components/0/colour: unknown field"));
    EXPECT_TRUE(has("/components/1/type: unknown component type \"NoSuchThing\""));
    EXPECT_TRUE(has("/children/0/template: no template \"Templates/Missing\""));
    EXPECT_TRUE(has("/mood: unknown key"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Broken.json"));
    ASSERT_TRUE(broken->RootComponent<TestPart>());
    EXPECT_EQ(broken->RootComponent<TestPart>()->initialHp, 1);  // default kept

    const auto loop = Resources::Load<Template>("Templates/Loop");
    ASSERT_TRUE(loop);
    // A template that includes itself is still returned, with the cycle recorded as its first
    // problem, instead of being expanded without end.
    EXPECT_TRUE(loop->HasErrors());
    EXPECT_NE(loop->Problems().front().find("include cycle: \"Templates/Loop\" includes \"Templates/Loop\""), std::string::npos)
        << loop->Problems().front();
}

TEST_F(TemplateTest, InstantiateCopiesDesignerValuesRemapsInsideAndKeepsOutside) {
    const auto part = Resources::Load<Template>("Templates/Part");
    GameObject* level = GameObject::Create("Level");
    GameObject* first = part->Instantiate(level);
    EXPECT_EQ(first->Parent(), level);
    EXPECT_FLOAT_EQ(first->GetTransform().Position().y, 1.0f);  // the template's own local pose
    auto* p = first->GetComponent<TestPart>();
    // Instantiating enables the component at once, unlike start, which waits for RunPendingStarts.
    EXPECT_EQ(p->enables, 1);
    EXPECT_EQ(p->hp, 0);  // start is deferred until the frame loop runs
    World::RunPendingStarts();
    EXPECT_EQ(p->hp, 10);

    // Change live designer values and run-time state, then copy the live subtree.
    p->initialHp = 40;
    p->hp = 3;
    // The level is the parent of the copied object and so not part of its subtree, which makes
    // this the reference that must not be remapped.
    p->outside = Ref<GameObject>(level);
    first->GetTransform().SetPosition({5, 6, 7});
    GameObject* piece = Instantiate(*first, level, true);
    auto* q = piece->GetComponent<TestPart>();
    EXPECT_EQ(q->initialHp, 40);                                      // current designer value
    EXPECT_EQ(q->hp, 0);                                              // fresh run-time state
    // If the reference were copied as it is, it would still lead to the cannon under the first
    // object, and the two copies would share it.
    EXPECT_EQ(q->cannon->GetGameObject(), piece->Find("Hand/Cannon"));  // remapped into the copy
    EXPECT_EQ(q->outside.Get(), level);                               // outside the subtree: kept
    EXPECT_NEAR(glm::length(piece->GetTransform().Position() - Vector3(5, 6, 7)), 0.0f, 1e-5f);

    // Writing turns the reference back into a path relative to the written object, the reverse of
    // what reading a template does.
    const auto written = WriteObjectTree(*piece);
    EXPECT_EQ(written["components"][0]["type"], "TestPart");
    EXPECT_EQ(written["components"][0]["cannon"], "Hand/Cannon");
    EXPECT_EQ(written["components"][0]["initialHp"], 40);
}

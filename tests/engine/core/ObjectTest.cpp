#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

using namespace Engine;

namespace {

// Records the hooks it receives, in order, into a shared journal.
// Where new probes write, so that the enable notice of AddComponent is recorded too.
std::vector<std::string>* currentJournal = nullptr;
std::string currentTag;

struct Probe : Component {
    std::vector<std::string>* journal = currentJournal;
    std::string tag = currentTag;
    Probe() { SetHooks(Hook::Start | Hook::FrameStep | Hook::PhysicsStep); }
    void Note(const char* what) {
        if (journal) journal->push_back(tag + ":" + what);
    }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnStart() override { Note("start"); }
    void OnFrameStep() override { Note("frame"); }
    void OnPhysicsStep() override { Note("physics"); }
    void OnDestroy() override { Note("destroy"); }
};

struct Marker : Component {};

Probe* AddProbe(GameObject* o, std::vector<std::string>& journal, std::string tag) {
    currentJournal = &journal;
    currentTag = std::move(tag);
    return o->AddComponent<Probe>();
}

}  // namespace

using ObjectTest = EngineTest;

TEST_F(ObjectTest, HandlesReadGoneAtDestroyAndMemoryLastsUntilFrameEnd) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root);
    auto* marker = child->AddComponent<Marker>();
    Ref<GameObject> rootRef(root);
    Ref<Marker> markerRef(marker);
    std::weak_ptr<ObjectLife> life = marker->Life();

    Destroy(root);
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(markerRef);       // the subtree goes with it
    EXPECT_EQ(rootRef.Get(), nullptr);
    EXPECT_EQ(World::GameScene().RootCount(), 0u);
    EXPECT_FALSE(marker->Alive());  // still readable memory until the frame ends
    World::FreeDestroyed();
    EXPECT_FALSE(markerRef);
    EXPECT_FALSE(life.expired());   // handles keep the token, never the object

    // Destroying through a gone handle is a safe no-op.
    Destroy(rootRef.Get());

    // DestroyImmediate frees at once; handles still read gone.
    GameObject* now = GameObject::Create("Now");
    Ref<GameObject> nowRef(now);
    DestroyImmediate(now);
    EXPECT_FALSE(nowRef);
    EXPECT_EQ(World::GameScene().RootCount(), 0u);
}

TEST_F(ObjectTest, DestroyingAComponentLeavesTheObject) {
    GameObject* o = GameObject::Create("O");
    auto* marker = o->AddComponent<Marker>();
    Ref<Marker> ref(marker);
    Destroy(marker);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Marker>(), nullptr);
    EXPECT_TRUE(o->Alive());
    Destroy(&o->GetTransform());  // refused: every object keeps its transform
    EXPECT_NE(o->GetComponent<Transform>(), nullptr);
}

TEST_F(ObjectTest, HooksFollowActivityAndStartIsDeferred) {
    std::vector<std::string> journal;
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent);
    AddProbe(child, journal, "c");
    EXPECT_EQ(journal, (std::vector<std::string>{"c:enable"}));  // no start yet: the creator runs on

    Application::SetTargetFrameRate(-1);
    Time::SetFixedDeltaTime(1.0f / 60.0f);
    Application::RunFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"c:enable", "c:start", "c:physics", "c:frame"}));

    journal.clear();
    parent->SetActive(false);
    Application::RunFrame();  // inactive: no hooks
    parent->SetActive(true);
    child->SetActive(false);
    child->SetActive(false);  // no change, no notice
    Destroy(parent);
    EXPECT_EQ(journal, (std::vector<std::string>{"c:disable", "c:enable", "c:disable", "c:destroy"}));
}

TEST_F(ObjectTest, SearchesArePreOrderActiveOnlyAndIncludeTheRoot) {
    GameObject* root = GameObject::Create("Root");
    root->AddComponent<Marker>();
    GameObject* a = GameObject::Create("A", root);
    GameObject* a1 = GameObject::Create("A1", a);
    GameObject* b = GameObject::Create("B", root);
    GameObject* hidden = GameObject::Create("Hidden", root);
    auto* ma1 = a1->AddComponent<Marker>();
    auto* mb = b->AddComponent<Marker>();
    mb->SetEnabled(false);  // disabled components are still found
    hidden->AddComponent<Marker>();
    hidden->SetActive(false);

    std::vector<Marker*> found;
    root->GetComponentsInChildren(found);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], root->GetComponent<Marker>());
    EXPECT_EQ(found[1], ma1);
    EXPECT_EQ(found[2], mb);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), found[0]);
    EXPECT_EQ(a1->GetComponentInParent<Marker>(), ma1);
    EXPECT_EQ(a->GetComponentInParent<Marker>(), found[0]);
    EXPECT_EQ(hidden->GetComponentInChildren<Marker>(), nullptr);
    root->GetComponentsInChildren(found, true);
    EXPECT_EQ(found.size(), 4u);
    EXPECT_EQ(root->Find("A/A1"), a1);
    EXPECT_EQ(root->Find("A/Missing"), nullptr);
    EXPECT_EQ(a1->PathFrom(*root), "A/A1");
}

TEST_F(ObjectTest, WorldPoseFollowsTheParentChain) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent);
    Transform& p = parent->GetTransform();
    Transform& c = child->GetTransform();
    p.SetLocalPosition({1, 2, 3});
    p.SetLocalRotation(Math::AngleAxis(90, {0, 1, 0}));
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({0, 0, 1});

    // +z of the parent turns to +x under a 90° yaw in a left-handed frame, and is scaled by 2.
    const Vector3 world = c.Position();
    EXPECT_NEAR(world.x, 3.0f, 1e-5f);
    EXPECT_NEAR(world.y, 2.0f, 1e-5f);
    EXPECT_NEAR(world.z, 3.0f, 1e-5f);
    EXPECT_NEAR(glm::length(c.Forward() - Vector3(1, 0, 0)), 0.0f, 1e-5f);
    const Vector3 back = c.InverseTransformPoint(world);
    EXPECT_NEAR(glm::length(back), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(p.TransformVector({0, 0, 1}) - Vector3(2, 0, 0)), 0.0f, 1e-5f);

    // Re-parenting keeps the world pose and leaves the old list at once.
    const std::uint64_t before = c.ChangeCount();
    child->SetParent(nullptr, true);
    EXPECT_EQ(parent->ChildCount(), 0u);
    EXPECT_NEAR(glm::length(c.Position() - world), 0.0f, 1e-5f);
    EXPECT_NEAR(c.LocalScale().x, 2.0f, 1e-5f);
    EXPECT_GT(c.ChangeCount(), before);

    // Moving the parent marks the children stale.
    child->SetParent(parent, true);
    const std::uint64_t count = c.ChangeCount();
    (void)c.Position();
    p.SetLocalPosition({0, 0, 0});
    EXPECT_GT(c.ChangeCount(), count);
}

TEST_F(ObjectTest, ChildrenKeepInsertionOrder) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root);
    GameObject* b = GameObject::Create("B", root);
    GameObject* c = GameObject::Create("C", root);
    b->SetParent(nullptr);
    b->SetParent(root);
    EXPECT_EQ(root->GetChild(0), a);
    EXPECT_EQ(root->GetChild(1), c);
    EXPECT_EQ(root->GetChild(2), b);
    LogRecorder log;
    root->SetParent(c);  // a cycle is refused
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "descendant"));
}

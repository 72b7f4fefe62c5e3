/*
 * Runs mesh work as jobs on worker threads and compares each result with the same work done on the
 * test's own thread. Jobs build a model from arrays or a mesh, export a model to arrays, or cut
 * one into two pieces. A test queues its jobs, waits on each and only then reads the model, arrays
 * or pieces it filled. Further tests cover jobs that share a source model, a job that fails on its
 * worker, and arguments refused when a job is constructed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "ModelCorpus.h"
#include "engine/core/LogRecorder.h"
#include "engine/core/Mesh.h"
#include "parvo/CallJob.h"
#include "parvo/mesh/AsyncModelProcessor.h"

using Engine::Color32;
using Engine::LogType;
using Engine::ManualResetEvent;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;
using Parvo::AsyncModelProcessor;
using Parvo::Model;
using Parvo::Plane;
using Parvo::ThreadPool;
using Job = AsyncModelProcessor::Job;

namespace {

template <class T>
using SharedList = AsyncModelProcessor::SharedList<T>;

// Everything a model exports, for exact comparison: the algorithms are deterministic, so a model
// built or cut on a worker must match the one built or cut here bit for bit.
struct Arrays {
    // Equality also covers the order of vertices and indices, so the same shape listed in another
    // order counts as different.
    std::vector<Vector3> vertices, normals;
    std::vector<Vector4> tangents;
    std::vector<Vector2> uvs;
    std::vector<Color32> colors;
    std::vector<std::vector<int>> indices;

    bool operator==(const Arrays&) const = default;
};

// Keeps only the index numbers, one inner vector for each list, so that they compare as plain
// integers.
std::vector<std::vector<int>> IndicesOf(const std::vector<Model::PrimitiveList>& lists) {
    std::vector<std::vector<int>> result;
    for (const auto& list : lists) result.push_back(list.Indices());
    return result;
}

// Asks for every optional channel, so a difference in any of them shows up in the comparison.
Arrays Export(const Model& model) {
    Arrays a;
    std::vector<Model::PrimitiveList> lists;
    model.ToArrays(a.vertices, &a.normals, &a.tangents, &a.uvs, &a.colors, lists);
    a.indices = IndicesOf(lists);
    return a;
}

// A few planes through and beside the corpus solids, tilted so that few corners lie on them.
const Plane kPlanes[] = {
    Plane(Vector3(0, 1, 0), 0.05f),
    Plane::FromNormalAndPoint(Engine::Math::Normalize(Vector3(0.3f, 1, -0.2f)), Vector3(0.1f, 0.2f, 0)),
    Plane::FromNormalAndPoint(Engine::Math::Normalize(Vector3(1, 0.1f, 0.4f)), Vector3(-0.15f, 0, 0.05f)),
};
// The local cuts and the worker cuts must get the same values, since the exported uvs are compared
// exactly.
const Vector2 kUvCenter(0.25f, 0.75f);
constexpr float kUvScale = 0.5f;

}  // namespace

TEST(AsyncModelProcessor, CreatedModelsMatchTheOnesBuiltHere) {
    AsyncModelProcessor processor(3);
    std::vector<std::shared_ptr<Job>> jobs;
    std::vector<Arrays> expected;
    for (const auto& solid : MeshTest::Corpus()) {
        // The solid is flattened to arrays first, and both models are then built from those
        // arrays. Comparing with the solid itself would also test whether a rebuild keeps its
        // vertex order.
        const Arrays a = Export(solid.make());
        std::vector<Model::PrimitiveList> lists;
        for (const auto& indices : a.indices) lists.emplace_back(Parvo::PrimitiveType::Triangles, indices);
        jobs.push_back(processor.CreateModel(solid.name, a.vertices, a.normals, a.tangents, a.uvs, a.colors, lists));
        // The last argument is not part of the CreateModel call, so it has to agree with what the
        // job uses for the two exports to match.
        expected.push_back(Export(Model(solid.name, a.vertices, a.normals, a.tangents, a.uvs, a.colors, lists, -1.0f)));
    }
    // Waiting starts only after everything is queued, so the three workers can have jobs in
    // progress at the same time.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        jobs[i]->Wait();
        // Stops the test here, because the lines below dereference the model.
        ASSERT_NE(jobs[i]->Model(), nullptr);
        EXPECT_EQ(jobs[i]->Model()->Name(), jobs[i]->Name());
        EXPECT_TRUE(Export(*jobs[i]->Model()) == expected[i]) << jobs[i]->Name();
    }
}

TEST(AsyncModelProcessor, ModelIsAbsentUntilTheCreateJobCompletes) {
    // A held job ahead keeps the only worker busy, so the Create job is surely still queued.
    ThreadPool pool(1);
    // The blocker keeps the worker until this event is set, so the checks before that don't depend
    // on timing.
    ManualResetEvent gate;
    const auto blocker = CallJob::Gated(gate);
    const Model source = Parvo::ModelGenerator::GenerateTorus("t", Vector3(0, 1, 0), 0.5f, 0.2f, 8, 6, {0, 1}, {0, 1});
    Engine::Mesh mesh("torus");
    source.FillMeshPNTT(mesh);
    const auto job = std::make_shared<Job>("fromMesh", mesh);
    EXPECT_EQ(job->Type(), AsyncModelProcessor::JobType::Create);

    // The blocker has to go in first; with the order reversed the worker could finish the Create
    // job before it is looked at.
    pool.Add(blocker);
    pool.Add(job);
    // These two are EXPECTs on purpose of flow: they don't leave the test on failure, so the gate
    // below is still opened and the worker isn't left blocked.
    EXPECT_FALSE(job->Complete());
    EXPECT_EQ(job->Model(), nullptr);
    gate.Set();
    job->Wait();
    ASSERT_NE(job->Model(), nullptr);
    EXPECT_TRUE(Export(*job->Model()) == Export(Model("fromMesh", mesh, -1.0f)));
}

TEST(AsyncModelProcessor, ToArraysJobExportsTheChannelsAskedFor) {
    ThreadPool pool(2);
    const auto model = std::make_shared<Model>(
        Parvo::ModelGenerator::GenerateCapsule("c", Vector3(0, 1, 0), 0.5f, 1.0f, 0.3f, 9, 3, {0, 1}, {0, 1}));
    auto vertices = std::make_shared<std::vector<Vector3>>();
    auto normals = std::make_shared<std::vector<Vector3>>();
    auto uvs = std::make_shared<std::vector<Vector2>>();
    auto lists = std::make_shared<std::vector<Model::PrimitiveList>>();
    // The null arguments stand for tangents and colours, which this job is not asked to export.
    // The other vectors are shared with the job and are read only after Wait.
    const auto job = std::make_shared<Job>(model, vertices, normals, nullptr, uvs, nullptr, lists);
    EXPECT_EQ(job->Type(), AsyncModelProcessor::JobType::ToArrays);
    pool.Add(job);
    job->Wait();

    const Arrays expected = Export(*model);
    EXPECT_EQ(*vertices, expected.vertices);
    EXPECT_EQ(*normals, expected.normals);
    EXPECT_EQ(*uvs, expected.uvs);
    EXPECT_EQ(IndicesOf(*lists), expected.indices);
    // An export job hands back the very model it was given, not a copy; the comparison is between
    // pointers.
    EXPECT_EQ(job->Model(), model);
}

TEST(AsyncModelProcessor, CutsOnWorkersMatchTheCutsMadeHere) {
    AsyncModelProcessor processor(4);
    // Keeps a job together with the pieces it writes and the result expected of them, so that the
    // checks can wait until all cuts are queued.
    struct Case {
        std::shared_ptr<Job> job;
        std::shared_ptr<Model> front, back;
        Arrays expectedFront, expectedBack;
    };
    std::vector<Case> cases;
    for (const auto& solid : MeshTest::Corpus()) {
        const auto source = std::make_shared<Model>(solid.make());
        for (const Plane& plane : kPlanes) {
            Model front("f"), back("b");
            source->Cut(front, back, plane, 0.0f, 1, kUvCenter, kUvScale);
            // The job starts out null because CutModel needs the two piece pointers, which exist
            // only once the case has been built.
            Case c{nullptr, std::make_shared<Model>("f"), std::make_shared<Model>("b"), Export(front), Export(back)};
            c.job = processor.CutModel(source, c.front, c.back, plane, 0.0f, 1, kUvCenter, kUvScale);
            EXPECT_EQ(c.job->Type(), AsyncModelProcessor::JobType::Cut);
            cases.push_back(std::move(c));
        }
    }
    for (const Case& c : cases) {
        c.job->Wait();
        SCOPED_TRACE(c.job->Name());
        EXPECT_TRUE(Export(*c.front) == c.expectedFront);
        EXPECT_TRUE(Export(*c.back) == c.expectedBack);
        // Matching the local cut is not enough, as both could leave the same hole; each piece must
        // also be closed in its own right.
        EXPECT_TRUE(c.front->IsClosed(true));
        EXPECT_TRUE(c.back->IsClosed(true));
    }
}

TEST(AsyncModelProcessor, JobsOnOneModelRunOneAfterTheOther) {
    // Every job writes the same two pieces; they stay whole only because each job holds the
    // source model's lock for its whole run (the thread sanitizer build also watches the writes).
    AsyncModelProcessor processor(4);
    // Takes the fifth solid, so the corpus must hold at least five.
    const auto source = std::make_shared<Model>(MeshTest::Corpus()[4].make());
    const auto front = std::make_shared<Model>("f");
    const auto back = std::make_shared<Model>("b");
    std::vector<std::shared_ptr<Job>> jobs;
    // Twelve jobs for four workers keep several of them waiting for the same source. All use the
    // same plane, so it doesn't matter which one writes last.
    for (int i = 0; i < 12; ++i) {
        jobs.push_back(processor.CutModel(source, front, back, kPlanes[1], 0.0f, 0, kUvCenter, kUvScale));
    }
    // Every job has to be done before the pieces are read and before the source is cut again on
    // this thread.
    for (const auto& job : jobs) job->Wait();
    Model expectedFront("f"), expectedBack("b");
    source->Cut(expectedFront, expectedBack, kPlanes[1], 0.0f, 0, kUvCenter, kUvScale);
    EXPECT_TRUE(Export(*front) == Export(expectedFront));
    EXPECT_TRUE(Export(*back) == Export(expectedBack));
}

TEST(AsyncModelProcessor, AFailedJobIsLoggedCompletesWithoutAModelAndTheWorkersGoOn) {
    // Declared before the processor, so it is already recording when a worker logs and is
    // destroyed after the processor.
    LogRecorder log;
    AsyncModelProcessor processor(1);
    const std::vector<Vector3> triangle{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<Vector3> normals(3, Vector3(0, 0, 1));
    // Three vertices allow indices 0 to 2, so the 7 is out of range. The call itself still returns
    // a job; the failure comes up on the worker.
    const auto bad = processor.CreateModel("bad", triangle, normals, {}, {}, {},
                                           {Model::PrimitiveList(Parvo::PrimitiveType::Triangles, {0, 1, 7})});
    // With a single worker, this job can finish only if that worker survived the failure before
    // it.
    const auto good = processor.CreateModel("good", triangle, normals, {}, {}, {},
                                            {Model::PrimitiveList(Parvo::PrimitiveType::Triangles, {0, 1, 2})});
    bad->Wait();
    good->Wait();
    EXPECT_TRUE(bad->Complete());
    EXPECT_EQ(bad->Model(), nullptr);
    ASSERT_NE(good->Model(), nullptr);
    EXPECT_EQ(good->Model()->FaceCount(), 1);
    const auto errors = log.Messages(LogType::Error);
    // Exactly one message is required before the first is read, so the good job must not log an
    // error either.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"bad\""), std::string::npos) << errors[0];

    processor.Dispose();
    // After Dispose the refusal comes straight from the call, on this thread, and no job is
    // returned.
    EXPECT_THROW(processor.CreateModel("late", triangle, normals, {}, {}, {}, {}), std::logic_error);
}

TEST(AsyncModelProcessor, JobsRefuseMissingOrSharedModels) {
    const auto a = std::make_shared<Model>("a");
    const auto b = std::make_shared<Model>("b");
    const auto c = std::make_shared<Model>("c");
    // Each row breaks one rule: all three models must be present and no two may be the same
    // object. The names a, b and c stand for three distinct models.
    const struct {
        const char* what;
        std::shared_ptr<Model> source, front, back;
    } cases[] = {
        {"no source", nullptr, b, c}, {"no front", a, nullptr, c}, {"no back", a, b, nullptr},
        {"front is the source", a, a, c}, {"back is the source", a, b, a}, {"one model for both pieces", a, b, b},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // The constructor throws, so a bad combination is caught where the job is made and never
        // reaches a worker.
        EXPECT_THROW(Job(k.source, k.front, k.back, Plane(), 0.0f, 0, kUvCenter, kUvScale), std::invalid_argument);
    }
    const auto vertices = std::make_shared<std::vector<Vector3>>();
    const auto lists = std::make_shared<std::vector<Model::PrimitiveList>>();
    // An export needs its source, the vertices and the index lists; each call leaves out one of
    // them. The other channels stay null throughout and are optional.
    EXPECT_THROW(Job(a, nullptr, nullptr, nullptr, nullptr, nullptr, lists), std::invalid_argument);
    EXPECT_THROW(Job(a, vertices, nullptr, nullptr, nullptr, nullptr, nullptr), std::invalid_argument);
    EXPECT_THROW(Job(nullptr, vertices, nullptr, nullptr, nullptr, nullptr, lists), std::invalid_argument);
}

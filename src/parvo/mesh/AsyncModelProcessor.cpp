/*
 * Wraps building, exporting and cutting of models as jobs for a worker pool. The constructors run
 * on the calling thread and take the inputs in; those for exports and cuts throw on a missing one,
 * so a bad request fails before it is queued. Execute then does the work by job type on a worker.
 * Export and cut jobs work on a source model that other jobs may share, so they take a lock found
 * by its address, while a create job builds a new model and needs none.
 */
#include "parvo/mesh/AsyncModelProcessor.h"

#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/Mesh.h"

namespace Parvo {
namespace {

// Models carry no lock of their own, so a job finds its model's lock here by the model's address.
// An entry lives while some job holds or waits for it.
class ModelLock {
public:
    // Enter counts this job in before the wait for the mutex begins, so the entry cannot be erased
    // while the job is still waiting on it.
    explicit ModelLock(const Model* model) : model(model), entry(Enter(model)) { entry.mutex.lock(); }
    ~ModelLock() {
        // The unlock comes first because Leave may erase the entry and the mutex with it; this job
        // is still counted until then, so the mutex outlives the unlock.
        entry.mutex.unlock();
        Leave(model);
    }
    ModelLock(const ModelLock&) = delete;
    ModelLock& operator=(const ModelLock&) = delete;

private:
    struct Entry {
        std::mutex mutex;
        // Holders plus waiters: one job cutting and two waiting make 3.
        int users = 0;
    };
    struct Table {
        // Guards the map and the counts. It is held only for the lookup, never while waiting for a
        // model's mutex, so jobs on different models do not hold each other up.
        std::mutex lock;
        std::unordered_map<const Model*, Entry> entries;  // nodes stay put while the map changes
    };

    static Table& Shared() {
        static Table table;
        return table;
    }
    static Entry& Enter(const Model* model) {
        Table& table = Shared();
        std::lock_guard lock(table.lock);
        // Creates the entry with zero users when no other job is on this model.
        Entry& entry = table.entries[model];
        ++entry.users;
        return entry;
    }
    static void Leave(const Model* model) {
        Table& table = Shared();
        std::lock_guard lock(table.lock);
        const auto it = table.entries.find(model);
        // The last job out drops the entry, so the table does not grow with every model ever
        // processed.
        if (--it->second.users == 0) table.entries.erase(it);
    }

    const Model* model;
    Entry& entry;
};

template <class T>
void Require(const T& pointer, const char* what) {
    // Tests the pointer only: a list that exists but is empty passes.
    if (!pointer) throw std::invalid_argument(std::string("AsyncModelProcessor.Job: ") + what + " is missing");
}

}  // namespace

AsyncModelProcessor::Job::Job(std::string name, std::vector<Vector3> vertices, std::vector<Vector3> normals,
                              std::vector<Vector4> tangents, std::vector<Vector2> uvs, std::vector<Color32> colors,
                              std::vector<Parvo::Model::PrimitiveList> primitiveLists)
    : jobType(JobType::Create),
      name(std::move(name)),
      vertices(std::move(vertices)),
      normals(std::move(normals)),
      tangents(std::move(tangents)),
      uvs(std::move(uvs)),
      colors(std::move(colors)),
      primitiveLists(std::move(primitiveLists)) {}

AsyncModelProcessor::Job::Job(std::string name, const Engine::Mesh& mesh)
    : jobType(JobType::Create),
      name(std::move(name)),
      vertices(mesh.Vertices()),
      normals(mesh.Normals()),
      tangents(mesh.Tangents()),
      uvs(mesh.Uv(0)),
      colors(mesh.Colors32()) {
    // Sub-mesh order is kept: sub-mesh i becomes primitive list i.
    primitiveLists.reserve(mesh.SubMeshCount());
    for (int i = 0; i < mesh.SubMeshCount(); ++i) primitiveLists.emplace_back(PrimitiveType::Triangles, mesh.GetTriangles(i));
}

AsyncModelProcessor::Job::Job(std::shared_ptr<Parvo::Model> model, SharedList<Vector3> verticesOut,
                              SharedList<Vector3> normalsOut, SharedList<Vector4> tangentsOut,
                              SharedList<Vector2> uvsOut, SharedList<Color32> colorsOut,
                              SharedList<Parvo::Model::PrimitiveList> primitiveListsOut)
    : jobType(JobType::ToArrays),
      model(std::move(model)),
      verticesOut(std::move(verticesOut)),
      normalsOut(std::move(normalsOut)),
      tangentsOut(std::move(tangentsOut)),
      uvsOut(std::move(uvsOut)),
      colorsOut(std::move(colorsOut)),
      primitiveListsOut(std::move(primitiveListsOut)) {
    // `this->` matters here: the parameters of the same names were moved from above and are null
    // by now.
    Require(this->model, "the model");
    Require(this->verticesOut, "the vertices list");
    Require(this->primitiveListsOut, "the primitive lists list");
    name = this->model->Name();
}

AsyncModelProcessor::Job::Job(std::shared_ptr<Parvo::Model> model, std::shared_ptr<Parvo::Model> frontOut,
                              std::shared_ptr<Parvo::Model> backOut, const Plane& plane, float onPlaneTorrelance,
                              int cutFacePrimitiveListIndex, const Vector2& cutFaceUvCenter, float cutFaceUvScale)
    : jobType(JobType::Cut),
      model(std::move(model)),
      frontOut(std::move(frontOut)),
      backOut(std::move(backOut)),
      plane(plane),
      onPlaneTorrelance(onPlaneTorrelance),
      cutFacePrimitiveListIndex(cutFacePrimitiveListIndex),
      cutFaceUvCenter(cutFaceUvCenter),
      cutFaceUvScale(cutFaceUvScale) {
    // These come before the comparison below, so two missing pieces are reported as missing and
    // not as one shared model.
    Require(this->model, "the model");
    Require(this->frontOut, "the front model");
    Require(this->backOut, "the back model");
    // The cut clears its pieces first, so a piece that is the source, or both pieces in one model,
    // would destroy what is being read.
    if (this->frontOut == this->model || this->backOut == this->model || this->frontOut == this->backOut) {
        throw std::invalid_argument("AsyncModelProcessor.Job: the source and the two pieces must be three models");
    }
    name = this->model->Name();
}

void AsyncModelProcessor::Job::Execute() {
    switch (jobType) {
        case JobType::Create:
            // Published only once built: a failed build leaves the job without a model.
            model.reset();
            model = std::make_shared<Parvo::Model>(name, vertices, normals, tangents, uvs, colors, primitiveLists, -1.0f);
            break;
        case JobType::ToArrays: {
            const ModelLock lock(model.get());
            // The two lists the constructor insists on are dereferenced; the optional ones go in
            // as pointers that may be null.
            model->ToArrays(*verticesOut, normalsOut.get(), tangentsOut.get(), uvsOut.get(), colorsOut.get(),
                            *primitiveListsOut);
            break;
        }
        case JobType::Cut: {
            // Locks the source only. The pieces are not locked, so no other job may use them until
            // this one is complete.
            const ModelLock lock(model.get());
            model->Cut(*frontOut, *backOut, plane, onPlaneTorrelance, cutFacePrimitiveListIndex, cutFaceUvCenter,
                       cutFaceUvScale);
            break;
        }
    }
}

AsyncModelProcessor::AsyncModelProcessor(int threadCount) : threadPool(threadCount) {}

std::shared_ptr<AsyncModelProcessor::Job> AsyncModelProcessor::CreateModel(
    std::string name, std::vector<Vector3> vertices, std::vector<Vector3> normals, std::vector<Vector4> tangents,
    std::vector<Vector2> uvs, std::vector<Color32> colors, std::vector<Model::PrimitiveList> primitiveLists) {
    auto job = std::make_shared<Job>(std::move(name), std::move(vertices), std::move(normals), std::move(tangents),
                                     std::move(uvs), std::move(colors), std::move(primitiveLists));
    // The caller gets the same job object that the pool runs and reads the model from it once
    // complete.
    threadPool.Add(job);
    return job;
}

std::shared_ptr<AsyncModelProcessor::Job> AsyncModelProcessor::CutModel(
    std::shared_ptr<Model> model, std::shared_ptr<Model> frontOut, std::shared_ptr<Model> backOut, const Plane& plane,
    float onPlaneTorrelance, int cutFacePrimitiveListIndex, const Vector2& cutFaceUvCenter, float cutFaceUvScale) {
    auto job = std::make_shared<Job>(std::move(model), std::move(frontOut), std::move(backOut), plane,
                                     onPlaneTorrelance, cutFacePrimitiveListIndex, cutFaceUvCenter, cutFaceUvScale);
    threadPool.Add(job);
    return job;
}

}  // namespace Parvo

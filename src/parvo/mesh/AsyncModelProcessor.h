#pragma once
// Model work on worker threads: building a model from arrays, exporting one to arrays, and plane
// cuts, each as a ThreadPool job. A job shares its models and output lists with the caller; until
// the job is complete the caller must leave them (and a Create job's inputs) alone, and afterwards
// they are the caller's again.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color32.h"
#include "engine/core/Math.h"
#include "parvo/ThreadPool.h"
#include "parvo/mesh/Model.h"
#include "parvo/mesh/Plane.h"

namespace Engine {
class Mesh;
}

namespace Parvo {

class AsyncModelProcessor {
public:
    using Vector2 = Engine::Vector2;
    using Vector3 = Engine::Vector3;
    using Vector4 = Engine::Vector4;
    using Color32 = Engine::Color32;
    template <class T>
    using SharedList = std::shared_ptr<std::vector<T>>;

    enum class JobType { Create = 0, ToArrays = 1, Cut = 2 };

    class Job final : public ThreadPool::Job {
    public:
        // Create: builds a model without merging faces. Optional lists may be empty.
        Job(std::string name, std::vector<Vector3> vertices, std::vector<Vector3> normals,
            std::vector<Vector4> tangents, std::vector<Vector2> uvs, std::vector<Color32> colors,
            std::vector<Parvo::Model::PrimitiveList> primitiveLists);
        // Create from an engine mesh: copies its positions, normals, tangents, first uv channel,
        // colours and one triangle list per sub-mesh now, on the calling (main) thread.
        Job(std::string name, const Engine::Mesh& mesh);
        // ToArrays: exports `model` into the lists. Vertices and primitive lists are required; a
        // missing optional list leaves that channel out.
        Job(std::shared_ptr<Parvo::Model> model, SharedList<Vector3> verticesOut, SharedList<Vector3> normalsOut,
            SharedList<Vector4> tangentsOut, SharedList<Vector2> uvsOut, SharedList<Color32> colorsOut,
            SharedList<Parvo::Model::PrimitiveList> primitiveListsOut);
        // Cut: splits `model` by the plane into `frontOut` and `backOut`, which must be two other
        // models.
        Job(std::shared_ptr<Parvo::Model> model, std::shared_ptr<Parvo::Model> frontOut, std::shared_ptr<Parvo::Model> backOut,
            const Plane& plane, float onPlaneTorrelance, int cutFacePrimitiveListIndex,
            const Vector2& cutFaceUvCenter, float cutFaceUvScale);

        // On a worker. ToArrays and Cut hold their model's lock throughout, so jobs on one model
        // run one after the other.
        void Execute() override;

        JobType Type() const { return jobType; }
        const std::string& Name() const { return name; }
        // The built model of a Create job, the source of the others; absent until the job is
        // complete, and absent after a Create job that failed.
        std::shared_ptr<Parvo::Model> Model() const { return Complete() ? model : nullptr; }

    private:
        JobType jobType;
        std::string name;
        std::vector<Vector3> vertices;
        std::vector<Vector3> normals;
        std::vector<Vector4> tangents;
        std::vector<Vector2> uvs;
        std::vector<Color32> colors;
        std::vector<Parvo::Model::PrimitiveList> primitiveLists;
        std::shared_ptr<Parvo::Model> model;
        SharedList<Vector3> verticesOut;
        SharedList<Vector3> normalsOut;
        SharedList<Vector4> tangentsOut;
        SharedList<Vector2> uvsOut;
        SharedList<Color32> colorsOut;
        SharedList<Parvo::Model::PrimitiveList> primitiveListsOut;
        std::shared_ptr<Parvo::Model> frontOut;
        std::shared_ptr<Parvo::Model> backOut;
        Plane plane;
        float onPlaneTorrelance = 0.0f;
        int cutFacePrimitiveListIndex = 0;
        Vector2 cutFaceUvCenter{0.0f};
        float cutFaceUvScale = 1.0f;
    };

    explicit AsyncModelProcessor(int threadCount);

    // Main thread: queue a Create or a Cut job and return it.
    std::shared_ptr<Job> CreateModel(std::string name, std::vector<Vector3> vertices, std::vector<Vector3> normals,
                                     std::vector<Vector4> tangents, std::vector<Vector2> uvs,
                                     std::vector<Color32> colors, std::vector<Model::PrimitiveList> primitiveLists);
    std::shared_ptr<Job> CutModel(std::shared_ptr<Model> model, std::shared_ptr<Model> frontOut,
                                  std::shared_ptr<Model> backOut, const Plane& plane, float onPlaneTorrelance,
                                  int cutFacePrimitiveListIndex, const Vector2& cutFaceUvCenter, float cutFaceUvScale);

    void Dispose() { threadPool.Dispose(); }

private:
    ThreadPool threadPool;
};

}  // namespace Parvo

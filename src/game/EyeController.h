#pragma once
// One eye of an enemy: a small simulated eyeball turned toward the target by a rotation PID
// controller, an iris that shrinks under shock, and an eyelid that blinks at random. The main eye
// (the left one) owns the lid state and the lid mesh; the other eye shows the same mesh.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "parvo/PidControllerRotation.h"
#include "parvo/PidSettings.h"

namespace Engine {
class Mesh;
class MeshFilter;
class Renderer;
class Rigidbody;
class Transform;
}  // namespace Engine

class EyeController final : public Engine::Component {
public:
    // The lid: a unit sphere shell about the eye's X axis covering the closed angle, with flat
    // faces along its two edges. The topology is fixed at construction; only positions change.
    class EyeLid {
    public:
        // Largest division whose (n−1)(2n+1)+3 vertices fit 16-bit indices.
        static constexpr int MaxMeshDivision = 181;
        static constexpr int MinMeshDivision = 2;

        // meshDivision must lie in [MinMeshDivision, MaxMeshDivision].
        EyeLid(int meshDivision, Engine::MeshFilter* meshFilter);

        // Rebuilds the vertices for a lid open `openAngleWidth` degrees from `openAngleOrigin` (the
        // lower edge); nothing when both equal those of the last update.
        void UpdateMesh(float openAngleWidth, float openAngleOrigin);
        const std::shared_ptr<Engine::Mesh>& Mesh() const { return mesh; }
        const std::vector<std::uint16_t>& Indices() const { return indices; }
        const std::vector<Engine::Vector3>& Vertices() const { return vertices; }

        static int VertexCount(int meshDivision) { return (meshDivision - 1) * (2 * meshDivision + 1) + 3; }

    private:
        // The mesh's vertex layout.
        struct StreamVertex {
            Engine::Vector3 position;
            Engine::Vector3 normal;
            Engine::Vector2 uv;
        };

        // The mesh's layout, index buffer and texture coordinates, at the first update.
        void CreateBuffers();
        // Writes the positions (and so the normals) into the mesh and sets its bounds.
        void UploadVertices();
        void AddTriangle(int i0, int i1, int i2);
        // The triangles (i0, i1, i2) and (i2, i1, i3).
        void AddQuad(int i0, int i1, int i2, int i3);

        std::shared_ptr<Engine::Mesh> mesh;
        std::vector<Engine::Vector3> vertices;
        std::vector<Engine::Vector2> uvs;
        std::vector<std::uint16_t> indices;
        std::vector<float> ringSin, ringCos;      // latitude of each ring, fixed
        std::vector<float> columnSin, columnCos;  // angle of each ring column, per update
        std::vector<std::byte> stream;            // the vertex buffer the next update fills
        Engine::Ref<Engine::MeshFilter> meshFilter;
        int meshDivision = 0;
        std::optional<float> lastOpenAngleWidth;
        std::optional<float> lastOpenAngleOrigin;
    };

    // Designer settings.
    int eyeLidMeshDivision = 32;          // lid resolution n: latitude rings (2n segments around)
    float eyeLidOpenAngleBottom = -90.0f; // lower lid edge, degrees about the eye's X axis
    float eyeLidOpenAngleTop = 90.0f;     // upper lid edge when fully open, degrees
    float blinkFrequency = 1.0f;          // mean blinks per second
    float blinkSpeed = 1800.0f;           // lid speed, degrees per second
    Engine::Ref<Engine::Rigidbody> eyeBall;
    Engine::Ref<Engine::MeshFilter> eyeLidMeshFilter;
    Engine::Ref<Engine::Renderer> eyeLidRenderer;
    std::shared_ptr<Parvo::PidSettings> eyeBallPidSettings = std::make_shared<Parvo::PidSettings>();
    Engine::Ref<Engine::Transform> iris;

    template <class Archive> void Fields(Archive& ar) {
        ar("eyeLidMeshDivision", eyeLidMeshDivision);
        ar("eyeLidOpenAngleBottom", eyeLidOpenAngleBottom);
        ar("eyeLidOpenAngleTop", eyeLidOpenAngleTop);
        ar("blinkFrequency", blinkFrequency);
        ar("blinkSpeed", blinkSpeed);
        ar("eyeBall", eyeBall);
        ar("eyeLidMeshFilter", eyeLidMeshFilter);
        ar("eyeLidRenderer", eyeLidRenderer);
        ar("eyeBallPidSettings", *eyeBallPidSettings);
        ar("iris", iris);
    }

    // The eyeball's angular speed limit (rad/s): fast enough for the controller's snaps.
    static constexpr float EyeBallMaxAngularVelocity = 314.15927f;

    // mainEye is null for the main eye, which then builds the lid. An eyeball without a joint of
    // its own is joined at its centre to the body the eye sits on (the head), free to turn.
    void ManualStart(EyeController* mainEye);
    void ManualFixedUpdate(float deltaTime, const Engine::Vector3& target);
    void ManualUpdate(float deltaTime);

    void SetIrisScale(float scale);
    // Looks at this point of the eye's own frame instead of the target from now on.
    void SetFixedRelativeTarget(const Engine::Vector3& target) { fixedRelativeTarget = target; }
    void OpenImmediately();
    // Shuts the lid: the next frame finishes closing.
    void CloseImmediately();
    void SetEyeLidOpenAngles(float top, float bottom);
    // The lid mesh of the main eye; null for the other eye and before start.
    std::shared_ptr<Engine::Mesh> EyeLidMesh() const;

    float EyeLidOpenAngleTopCurrent() const { return eyeLidOpenAngleTopCurrent; }
    bool Closing() const { return closing; }
    const EyeLid* GetEyeLid() const { return eyeLid.get(); }

private:
    void JoinEyeBall();
    void UpdateLid(float deltaTime);

    // Run-time state.
    std::unique_ptr<Parvo::PidControllerRotation> eyeBallPid;
    std::unique_ptr<EyeLid> eyeLid;
    bool closing = false;
    float eyeLidOpenAngleTopCurrent = 0.0f;
    Engine::Ref<EyeController> mainEye;
    Engine::Vector3 initialIrisScale{1.0f};
    std::optional<Engine::Vector3> fixedRelativeTarget;
};

/*
 * Pins the topology, vertex layout, texture coordinates and shading of the generated solids. One
 * table-driven test compares vertex, position and face counts and then the properties a solid
 * needs: closed, convex faces, outward winding, valid. The other tests index straight into the
 * vertex array, so they depend on the order in which a generator emits its vertices and must
 * change along with it.
 */
#include <gtest/gtest.h>

#include "ModelCorpus.h"

using Engine::Vector2;
using Engine::Vector3;
using Parvo::Model;
using Parvo::ModelGenerator;

namespace {

const Vector3 kUp(0, 1, 0);
const Vector2 kU(0, 1);
const Vector2 kV(0, 1);

// Faces by corner count.
std::map<int, int> FaceSizes(const Model& m) {
    // A missing key starts at zero, so sizes that do not occur are absent from the map and whole
    // maps can be compared.
    std::map<int, int> sizes;
    for (const Parvo::Face* f : m.Faces()) ++sizes[f->EdgeCount()];
    return sizes;
}

}  // namespace

TEST(ModelGenerator, SolidsHaveTheirCountsAndAreClosed) {
    // Vertices exceed positions where a seam or a hard edge repeats a point. Capsule 8x2 has 6
    // rings of 9 vertices plus 2 poles, 56, but 8 distinct points per ring, 50. Sphere d=4 has 15
    // vertices on each of 8 octants, 120, over 66 points.
    const struct {
        const char* what;
        Model model;
        std::size_t vertices;
        std::size_t positions;
        std::map<int, int> faceSizes;
    } cases[] = {
        {"capsule 8x2", ModelGenerator::GenerateCapsule("c", kUp, 0.5f, 1, 0.25f, 8, 2, kU, kV), 56, 8 * 6 + 2,
         {{3, 16}, {4, 40}}},
        {"capsule without rounding rings", ModelGenerator::GenerateCapsule("c", kUp, 0.5f, 1, 0.25f, 6, 0, kU, kV), 16,
         14, {{3, 12}, {4, 6}}},
        {"torus 16x8", ModelGenerator::GenerateTorus("t", kUp, 0.5f, 0.2f, 16, 8, kU, kV), 128, 128, {{4, 128}}},
        {"octahedron", ModelGenerator::GenerateOctahedoronBasedSphere("s", 1, 1, kU, kV), 24, 6, {{3, 8}}},
        {"sphere d=4", ModelGenerator::GenerateOctahedoronBasedSphere("s", 1, 4, kU, kV), 8 * 15, 4 * 16 + 2,
         {{3, 128}}},
        // Sharpening gives every face its own corners: 10 + 10 triangles and 10 quads.
        {"star 5", ModelGenerator::GenerateStarCylinder("st", kUp, 1, 0.4f, 5, 1, 1, kU, kV), 100, 22,
         {{3, 20}, {4, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.model.Vertices().size(), c.vertices);
        EXPECT_EQ(c.model.VertexPositionMap().Size(), c.positions);
        EXPECT_EQ(FaceSizes(c.model), c.faceSizes);
        // The repeated seam vertices must not leave a gap: this demands a partner for every
        // half-edge, which works because pairing goes by position.
        EXPECT_TRUE(c.model.IsClosed(true));
        EXPECT_TRUE(c.model.IsAllFaceConvex());
        EXPECT_GT(MeshTest::Volume(c.model), 0.0);  // outward winding
        std::string report;
        EXPECT_TRUE(c.model.Validate(&report)) << report;
    }
}

TEST(ModelGenerator, CapsuleLayoutAndTexture) {
    // Eight sides give rings of 9 vertices, so ring r starts at index 1 + 9r. With six rings the
    // bottom pole lands on 1 + 54 = 55.
    const Model m = ModelGenerator::GenerateCapsule("c", kUp, 0.5f, 1, 0.25f, 8, 2, Vector2(0, 1), Vector2(0, 1));
    const auto& v = m.Vertices();
    // Top pole, then rings from the top down, then the bottom pole.
    EXPECT_EQ(v[0]->Position(), Vector3(0, 0.5f, 0));
    EXPECT_EQ(v[55]->Position(), Vector3(0, -0.5f, 0));
    EXPECT_FLOAT_EQ(v[0]->Uv().y, 1.0f);
    EXPECT_FLOAT_EQ(v[55]->Uv().y, 0.0f);
    // Ring 2 (the last top ring) is the full radius at height half - rh; its seam repeats vertex 0.
    const int ring2 = 1 + 2 * 9;
    EXPECT_NEAR(v[ring2]->Position().y, 0.25f, 1e-6f);
    EXPECT_NEAR(glm::length(Vector2(v[ring2]->Position().x, v[ring2]->Position().z)), 0.5f, 1e-6f);
    // The ninth vertex closes the ring: same point and same shared position object as the first,
    // but u = 1, so the texture does not run backwards across the last quad.
    EXPECT_EQ(v[ring2 + 8]->Position(), v[ring2]->Position());
    EXPECT_FLOAT_EQ(v[ring2 + 8]->Uv().x, 1.0f);
    EXPECT_EQ(v[ring2 + 8]->VertexPosition(), v[ring2]->VertexPosition());
    // Vertex i = 0 sits at angle -pi: offset t2 * -rho, that is -z for the up axis.
    EXPECT_NEAR(v[ring2]->Position().z, -0.5f, 1e-6f);
    for (const Parvo::Vertex* vertex : v) EXPECT_NEAR(glm::length(vertex->Normal()), 1.0f, 1e-5f);
}

TEST(ModelGenerator, SphereTextureFixes) {
    // Ranges other than 0 to 1 show that the coordinates are really mapped into u and v.
    const Vector2 u(0.1f, 0.9f), v(0.2f, 0.8f);
    const int d = 3;
    // Vertices in one octant's triangular grid, 1 + 2 + 3 + 4 = 10 for d = 3, so octant k begins
    // at index 10k.
    const int K = (d + 1) * (d + 2) / 2;
    const Model m = ModelGenerator::GenerateOctahedoronBasedSphere("s", 2, d, u, v);
    const auto& vs = m.Vertices();
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        // Each octant has its own copy of the pole, with u at the middle of its quarter: 0.2, 0.4,
        // 0.6 and 0.8 for k = 0 to 3, and the same again for the lower four.
        EXPECT_FLOAT_EQ(vs[k * K]->Uv().x, u.x + (u.y - u.x) * (0.125f + 0.25f * (k % 4)));
        EXPECT_FLOAT_EQ(vs[k * K]->Uv().y, k < 4 ? v.y : v.x);
        EXPECT_NEAR(glm::length(vs[k * K]->Position()), 2.0f, 1e-6f);
    }
    // Row i ends at i(i + 3) / 2, that is 2, 5 and 9. On octant 3 those vertices lie on the
    // texture seam and must take the upper end of u, not wrap to the lower. Row 0 is the pole,
    // already checked above.
    for (int i = 1; i <= d; ++i) EXPECT_FLOAT_EQ(vs[3 * K + i * (i + 3) / 2]->Uv().x, u.y);
}

TEST(ModelGenerator, StarFacesAreFlatShaded) {
    const Model m = ModelGenerator::GenerateStarCylinder("st", kUp, 1, 0.4f, 5, 1, 1, kU, kV);
    for (const Parvo::Face* f : m.Faces()) {
        const Parvo::HalfEdge* e = f->FirstEdge();
        // Exact equality, since a smoothed normal would differ from the face's own at the points
        // of the star.
        for (int i = 0; i < f->EdgeCount(); ++i, e = e->Next()) EXPECT_EQ(e->Begin()->Normal(), f->Normal());
    }
}

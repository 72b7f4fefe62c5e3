#pragma once
// One directed side of a face: it begins at a vertex, runs to the next half-edge's begin, and is
// paired with the half-edge of the neighbouring face that joins the same two positions.

#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "parvo/mesh/Vertex.h"

namespace Parvo {

class Face;

class HalfEdge {
public:
    // Makes the new half-edge `begin`'s first edge.
    HalfEdge(Parvo::Face* face, Vertex* begin) : begin(begin), face(face) { begin->SetFirstEdge(this); }
    // Leaves `begin`'s first edge as it is: for a vertex that has one already, since any of its
    // half-edges will do (a copy loop then writes no vertex it only reads).
    struct KeepFirstEdge {};
    HalfEdge(Parvo::Face* face, Vertex* begin, KeepFirstEdge) : begin(begin), face(face) {}

    Vertex* Begin() const { return begin; }
    Vertex* End() const { return next->begin; }
    HalfEdge* Next() const { return next; }
    HalfEdge* Prev() const { return prev; }
    HalfEdge* Pair() const { return pair; }
    Parvo::Face* Face() const { return face; }
    const Engine::Vector3& BeginPosition() const { return begin->Position(); }
    const Engine::Vector3& EndPosition() const { return next->begin->Position(); }

    // Creation number within the owning model; the cut maps source half-edges to copies by it.
    std::uint32_t Index() const { return index; }
    // The pair's creation number, kept beside the pair so that the cut finds a pair's copy
    // without reading the pair itself. Meaningful while Pair() is set.
    std::uint32_t PairIndex() const { return pairIndex; }

    void SetBegin(Vertex* value) { begin = value; }
    void OverrideFace(Parvo::Face* value) { face = value; }

    static void Link(HalfEdge* prev, HalfEdge* next) {
        prev->next = next;
        next->prev = prev;
    }
    static void ConnectFace(HalfEdge* e0, HalfEdge* e1) {
        e0->pair = e1;
        e1->pair = e0;
        e0->pairIndex = e1->index;
        e1->pairIndex = e0->index;
    }

    // Linked both ways in its ring; a pair must point back, lie on another face and join the same
    // two points the other way round. An open half-edge passes.
    bool Validate() const;

    // "HE {begin} -> {end} Pair: {True|False}  ID:{hex}"
    std::string ToString() const;
    // "[Polygon]\n" then one line per half-edge of the ring from this one.
    std::string DumpPolygon() const;

private:
    friend class Face;
    friend class Model;

    Vertex* begin;
    HalfEdge* next = nullptr;
    HalfEdge* prev = nullptr;
    HalfEdge* pair = nullptr;
    Parvo::Face* face;
    std::uint32_t index = 0;
    std::uint32_t pairIndex = 0;
};

}  // namespace Parvo

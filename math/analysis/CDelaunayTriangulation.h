#pragma once

#include <cstddef>
#include <limits>
#include <vector>

namespace Orvik::Math
{
// Delaunay triangulation of points in the plane by an incremental radial
// sweep: a seed triangle, then every other point in order of its distance
// from the seed's circumcentre, joined to the hull edges it sees and made
// Delaunay again by edge flips. All the work is done by the constructor.
//
// Points whose coordinates are not finite are left out; every index in the
// results is still the point's index in the given array, so callers can use
// them as row numbers of their own data. Coincident and near-coincident
// points are left out as well; collinear input and fewer than three usable
// points give no triangles.
class CDelaunayTriangulation
{
public:
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    // The points are n pairs (x, y) one after the other; a trailing odd value
    // is ignored. The array is referred to, not copied, and must outlive the
    // triangulation.
    explicit CDelaunayTriangulation(const std::vector<double>& coordinates);

    CDelaunayTriangulation(const CDelaunayTriangulation&) = delete;
    CDelaunayTriangulation& operator=(const CDelaunayTriangulation&) = delete;

    // Three point indices per triangle.
    const std::vector<std::size_t>& GetTriangles() const { return m_triangles; }
    // For each entry of the triangles, the opposite half-edge in the
    // neighbouring triangle, or kNone on the hull.
    const std::vector<std::size_t>& GetHalfedges() const { return m_halfedges; }
    // Per point, its neighbours on the convex hull. A point removed from the
    // hull has hull next equal to itself; a point never inserted has kNone.
    const std::vector<std::size_t>& GetHullPrevious() const { return m_hullPrevious; }
    const std::vector<std::size_t>& GetHullNext() const { return m_hullNext; }
    // Per hull point, a half-edge of the triangle on the hull edge leaving it.
    const std::vector<std::size_t>& GetHullTriangle() const { return m_hullTriangle; }
    // A vertex of the hull; kNone when there are no triangles.
    std::size_t GetHullStart() const { return m_hullStart; }
    double GetCentreX() const { return m_centreX; }
    double GetCentreY() const { return m_centreY; }

private:
    double X(std::size_t i) const { return m_coordinates[2 * i]; }
    double Y(std::size_t i) const { return m_coordinates[2 * i + 1]; }
    bool Orient(std::size_t p, std::size_t q, std::size_t r) const;
    bool InCircle(std::size_t a, std::size_t b, std::size_t c, std::size_t p) const;
    double SquaredDistance(std::size_t a, std::size_t b) const;
    std::size_t HashKey(double x, double y) const;
    void Link(std::size_t a, std::size_t b);
    std::size_t AddTriangle(std::size_t i0, std::size_t i1, std::size_t i2, std::size_t a, std::size_t b,
                            std::size_t c);
    std::size_t Legalize(std::size_t a);
    void Triangulate();

    const std::vector<double>& m_coordinates;
    std::vector<std::size_t> m_triangles;
    std::vector<std::size_t> m_halfedges;
    std::vector<std::size_t> m_hullPrevious;
    std::vector<std::size_t> m_hullNext;
    std::vector<std::size_t> m_hullTriangle;
    std::size_t m_hullStart = kNone;
    std::vector<std::size_t> m_hash;
    std::size_t m_hashSize = 0;
    double m_centreX = 0.0;
    double m_centreY = 0.0;
    std::vector<std::size_t> m_edgeStack;
};
} // namespace Orvik::Math

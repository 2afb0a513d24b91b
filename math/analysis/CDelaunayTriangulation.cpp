/*
 * Turns a flat list of coordinates into triangles, linked half-edges and a hull ring, all kept in
 * members that the methods share. Triangulate drives the work: it picks a seed triangle, sorts the
 * points by distance from its circumcentre and joins each one to the hull edges it sees.
 * AddTriangle appends a triangle and links its sides, then Legalize flips the edges that break the
 * Delaunay rule. Triangles and hull run clockwise with y pointing up; the signs tested in Orient
 * and InCircle depend on that. A hash by angle supplies the hull vertex where each search begins.
 */
#include "math/analysis/CDelaunayTriangulation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Orvik::Math
{
namespace
{
constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
// Below this squared distance, relative to the squared diagonal of the
// bounding box, a point counts as a hull vertex it is near.
constexpr double kNearHullVertex = 1e-20;
// Beyond this ratio of squared side lengths to twice the area, three points
// are too close to a line for their orientation to be trusted.
constexpr double kFlatness = 1e14;

// Offset of the circumcentre of (a, b, c) from a; degenerate tells that the
// three points define no circle (two coincide or all lie on one line).
std::pair<double, double> CircumcentreOffset(double ax, double ay, double bx, double by, double cx, double cy,
                                             bool& degenerate)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    const double ex = cx - ax;
    const double ey = cy - ay;
    const double bl = dx * dx + dy * dy;
    const double cl = ex * ex + ey * ey;
    // Twice the signed area of the triangle. For (0,0), (2,0), (0,2) it is 2 * 2 - 0 * 0 = 4; with
    // bl = cl = 4 the offset becomes (1, 1).
    const double d = ey * dx - ex * dy;
    // With d zero the divisions below give infinities or NaN, so the offset has a meaning only
    // while this flag is false.
    degenerate = bl == 0.0 || cl == 0.0 || d == 0.0;
    const double x = (ey * bl - dy * cl) * 0.5 * (1.0 / d);
    const double y = (dx * cl - ex * bl) * 0.5 * (1.0 / d);
    return {x, y};
}

// Points without a circle get the largest double, which the strict comparison in the seed search
// can never pick.
double CircumradiusSquared(double ax, double ay, double bx, double by, double cx, double cy)
{
    bool degenerate = false;
    const auto [x, y] = CircumcentreOffset(ax, ay, bx, by, cx, cy, degenerate);
    return degenerate ? kLargest : x * x + y * y;
}

double SquaredDistanceTo(double ax, double ay, double bx, double by)
{
    const double dx = ax - bx;
    const double dy = ay - by;
    return dx * dx + dy * dy;
}

// The tolerance is absolute, not scaled to the data: between coordinates above 2 only equal values
// pass, because neighbouring doubles there lie further apart than epsilon. A NaN argument makes
// the result false.
bool Near(double ax, double ay, double bx, double by)
{
    return std::abs(ax - bx) <= kEpsilon && std::abs(ay - by) <= kEpsilon;
}
} // namespace

CDelaunayTriangulation::CDelaunayTriangulation(const std::vector<double>& coordinates)
    : m_coordinates(coordinates)
{
    Triangulate();
}

double CDelaunayTriangulation::SquaredDistance(std::size_t a, std::size_t b) const
{
    return SquaredDistanceTo(X(a), Y(a), X(b), Y(b));
}

// True when p, q, r turn counterclockwise with y up: (0,0), (1,0), (0,1) gives g = 1. False means
// clockwise or undecided, so swapping two arguments does not always negate the answer.
bool CDelaunayTriangulation::Orient(std::size_t p, std::size_t q, std::size_t r) const
{
    const double g = (Y(r) - Y(p)) * (X(q) - X(p)) - (X(r) - X(p)) * (Y(q) - Y(p));
    if (g == 0.0 || std::isnan(g))
    {
        return false;
    }
    if (std::abs((SquaredDistance(r, p) + SquaredDistance(q, p)) / g) > kFlatness)
    {
        return false;
    }
    return g > 0.0;
}

// True when p lies strictly inside the circle through a, b, c, which must be given clockwise; the
// opposite order reverses the sign. For p at the origin and (0,1), (1,0), (0,-1) the determinant
// is -1 - 1 = -2, hence inside.
bool CDelaunayTriangulation::InCircle(std::size_t a, std::size_t b, std::size_t c, std::size_t p) const
{
    const double dx = X(a) - X(p);
    const double dy = Y(a) - Y(p);
    const double ex = X(b) - X(p);
    const double ey = Y(b) - Y(p);
    const double fx = X(c) - X(p);
    const double fy = Y(c) - Y(p);
    const double ap = dx * dx + dy * dy;
    const double bp = ex * ex + ey * ey;
    const double cp = fx * fx + fy * fy;
    // Cocircular points are not flipped; neither is an overflowed (NaN)
    // determinant, so that the flip loop always ends.
    return dx * (ey * cp - bp * fy) - dy * (ex * cp - bp * fx) + ap * (ex * fy - ey * fx) < 0.0;
}

std::size_t CDelaunayTriangulation::HashKey(double x, double y) const
{
    const double dx = x - m_centreX;
    const double dy = y - m_centreY;
    const double distance = std::abs(dx) + std::abs(dy);
    // Only finite points get here, but one may lie at the centre (when it
    // coincides with a seed point): it has no angle and takes the first
    // bucket.
    if (!(distance > 0.0))
        return 0;
    const double q = dx / distance;
    const double angle = dy > 0.0 ? 3.0 - q : 1.0 + q;
    const double f = static_cast<double>(m_hashSize) * angle * 0.25;
    return static_cast<std::size_t>(std::floor(f)) % m_hashSize;
}

// Makes a and b each other's opposite; kNone for b marks a as a hull edge. An index equal to the
// current size appends, so new half-edges have to be linked in ascending order, as AddTriangle
// does.
void CDelaunayTriangulation::Link(std::size_t a, std::size_t b)
{
    const std::size_t size = m_halfedges.size();
    if (a == size)
    {
        m_halfedges.push_back(b);
    }
    else if (a < size)
    {
        m_halfedges[a] = b;
    }
    if (b != kNone)
    {
        const std::size_t grown = m_halfedges.size();
        if (b == grown)
        {
            m_halfedges.push_back(a);
        }
        else if (b < grown)
        {
            m_halfedges[b] = a;
        }
    }
}

// Half-edge t + k starts at the k-th vertex given and runs to the next one, the last running back
// to i0. The arguments a, b, c are the opposites of these three edges in turn. Returns the first
// half-edge, which is a multiple of 3.
std::size_t CDelaunayTriangulation::AddTriangle(std::size_t i0, std::size_t i1, std::size_t i2, std::size_t a,
                                                std::size_t b, std::size_t c)
{
    const std::size_t t = m_triangles.size();
    m_triangles.push_back(i0);
    m_triangles.push_back(i1);
    m_triangles.push_back(i2);
    Link(t, a);
    Link(t + 1, b);
    Link(t + 2, c);
    return t;
}

// Checks edge a and, after each flip, the two outer edges that now face the new point p0. Returns
// the half-edge leaving p0 towards the vertex where a started on entry; Triangulate stores it as
// the new point's hull edge.
std::size_t CDelaunayTriangulation::Legalize(std::size_t a)
{
    std::size_t depth = 0;
    std::size_t ar = 0;
    // Flips with an explicit stack of the edges still to check.
    m_edgeStack.clear();
    while (true)
    {
        const std::size_t b = m_halfedges[a];
        const std::size_t a0 = a - a % 3;
        ar = a0 + (a + 2) % 3;
        if (b == kNone)
        {
            if (depth == 0)
            {
                break;
            }
            a = m_edgeStack[--depth];
            continue;
        }
        const std::size_t b0 = b - b % 3;
        const std::size_t al = a0 + (a + 1) % 3;
        const std::size_t bl = b0 + (b + 2) % 3;
        const std::size_t p0 = m_triangles[ar];
        const std::size_t pr = m_triangles[a];
        const std::size_t pl = m_triangles[al];
        const std::size_t p1 = m_triangles[bl];
        if (InCircle(p0, pr, pl, p1))
        {
            // The shared edge pr-pl is replaced by p0-p1. Overwriting one vertex in each triangle
            // is enough, and both stay clockwise.
            m_triangles[a] = p1;
            m_triangles[b] = p0;
            const std::size_t hbl = m_halfedges[bl];
            // The flipped edge was on the hull: the hull vertex that referred
            // to it now refers to a.
            if (hbl == kNone)
            {
                std::size_t e = m_hullStart;
                do
                {
                    if (m_hullTriangle[e] == bl)
                    {
                        m_hullTriangle[e] = a;
                        break;
                    }
                    e = m_hullPrevious[e];
                } while (e != m_hullStart);
            }
            Link(a, hbl);
            // The opposite of ar has to be read here, before the next line overwrites it; hbl was
            // fetched earlier for the same reason.
            Link(b, m_halfedges[ar]);
            Link(ar, bl);
            const std::size_t br = b0 + (b + 1) % 3;
            // Edge a is checked next in the loop and br waits on the stack. Only entries below
            // depth are live; the ones above are leftovers to be overwritten.
            if (depth < m_edgeStack.size())
            {
                m_edgeStack[depth] = br;
            }
            else
            {
                m_edgeStack.push_back(br);
            }
            ++depth;
        }
        else
        {
            if (depth == 0)
            {
                break;
            }
            a = m_edgeStack[--depth];
        }
    }
    return ar;
}

void CDelaunayTriangulation::Triangulate()
{
    const std::size_t n = m_coordinates.size() / 2;

    // Only points with finite coordinates take part; they keep their index.
    std::vector<std::size_t> ids;
    ids.reserve(n);
    double minX = kLargest;
    double minY = kLargest;
    double maxX = -kLargest;
    double maxY = -kLargest;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double x = X(i);
        const double y = Y(i);
        if (!std::isfinite(x) || !std::isfinite(y))
        {
            continue;
        }
        ids.push_back(i);
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    const std::size_t count = ids.size();
    if (count < 3)
    {
        return;
    }
    const double diagonal2 = (maxX - minX) * (maxX - minX) + (maxY - minY) * (maxY - minY);
    // Infinite when all points coincide, but then no i1 is found and the method returns before
    // using it.
    const double inverseDiagonal2 = 1.0 / diagonal2;
    const double boxCentreX = (minX + maxX) * 0.5;
    const double boxCentreY = (minY + maxY) * 0.5;

    // Seed triangle: the point nearest the box centre, its nearest distinct
    // neighbour, and the point that makes the smallest circumcircle with them.
    std::size_t i0 = kNone;
    double minDistance = kLargest;
    for (const std::size_t i : ids)
    {
        const double d = SquaredDistanceTo(boxCentreX, boxCentreY, X(i), Y(i));
        if (d < minDistance)
        {
            i0 = i;
            minDistance = d;
        }
    }
    if (i0 == kNone)
    {
        return;
    }
    std::size_t i1 = kNone;
    minDistance = kLargest;
    for (const std::size_t i : ids)
    {
        if (i == i0)
        {
            continue;
        }
        const double d = SquaredDistance(i0, i);
        // Exact copies of i0 are passed over, since they would give the seed a side of zero
        // length.
        if (d < minDistance && d > 0.0)
        {
            i1 = i;
            minDistance = d;
        }
    }
    if (i1 == kNone)
    {
        return;
    }
    std::size_t i2 = kNone;
    double minRadius = kLargest;
    for (const std::size_t i : ids)
    {
        if (i == i0 || i == i1)
        {
            continue;
        }
        const double r = CircumradiusSquared(X(i0), Y(i0), X(i1), Y(i1), X(i), Y(i));
        if (r < minRadius)
        {
            i2 = i;
            minRadius = r;
        }
    }
    // For collinear points every radius is kLargest, so no third point is chosen and all results
    // stay empty.
    if (i2 == kNone)
    {
        return;
    }
    // A counterclockwise seed is turned clockwise, the order that the hull links and the later
    // tests rely on.
    if (Orient(i0, i1, i2))
    {
        std::swap(i1, i2);
    }
    bool degenerate = false;
    const auto [offsetX, offsetY] = CircumcentreOffset(X(i0), Y(i0), X(i1), Y(i1), X(i2), Y(i2), degenerate);
    m_centreX = X(i0) + offsetX;
    m_centreY = Y(i0) + offsetY;

    // Sweep order: distance from the centre.
    std::vector<double> distances(n, 0.0);
    for (const std::size_t i : ids)
    {
        distances[i] = SquaredDistanceTo(X(i), Y(i), m_centreX, m_centreY);
    }
    std::sort(ids.begin(), ids.end(),
              [&distances](std::size_t a, std::size_t b) { return distances[a] < distances[b]; });

    // About the square root of the number of points, for example 4 buckets for 10 points.
    m_hashSize = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    m_hash.assign(m_hashSize, kNone);
    m_hullPrevious.assign(n, kNone);
    m_hullNext.assign(n, kNone);
    m_hullTriangle.assign(n, kNone);

    m_hullStart = i0;
    m_hullNext[i0] = i1;
    m_hullNext[i1] = i2;
    m_hullNext[i2] = i0;
    m_hullPrevious[i0] = i2;
    m_hullPrevious[i1] = i0;
    m_hullPrevious[i2] = i1;
    // These are the half-edges 0, 1 and 2 that the first AddTriangle call below creates, in the
    // same vertex order.
    m_hullTriangle[i0] = 0;
    m_hullTriangle[i1] = 1;
    m_hullTriangle[i2] = 2;
    m_hash[HashKey(X(i0), Y(i0))] = i0;
    m_hash[HashKey(X(i1), Y(i1))] = i1;
    m_hash[HashKey(X(i2), Y(i2))] = i2;

    // The most triangles that count points can form: 4 points, one inside the other three, give 3.
    // With count at least 3 the unsigned subtraction cannot wrap.
    const std::size_t maxTriangles = 2 * count - 5;
    m_triangles.reserve(3 * maxTriangles);
    m_halfedges.reserve(3 * maxTriangles);
    AddTriangle(i0, i1, i2, kNone, kNone, kNone);

    double xp = std::numeric_limits<double>::quiet_NaN();
    double yp = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t k = 0; k < count; ++k)
    {
        const std::size_t i = ids[k];
        const double x = X(i);
        const double y = Y(i);

        // Duplicates of the previous point and of the seed points.
        if (k > 0 && Near(x, y, xp, yp))
        {
            continue;
        }
        xp = x;
        yp = y;
        if (Near(x, y, X(i0), Y(i0)) || Near(x, y, X(i1), Y(i1)) || Near(x, y, X(i2), Y(i2)))
        {
            continue;
        }

        // A hull vertex near the point's angle. The hash always holds one:
        // the last insertion wrote its hull start last.
        std::size_t start = kNone;
        const std::size_t key = HashKey(x, y);
        for (std::size_t j = 0; j < m_hashSize; ++j)
        {
            const std::size_t candidate = m_hash[(key + j) % m_hashSize];
            // Vertices taken off the hull stay in the hash; their next link pointing to themselves
            // gives them away.
            if (candidate != kNone && candidate != m_hullNext[candidate])
            {
                start = candidate;
                break;
            }
        }
        // One step back, because the edge leading into the found vertex may be visible too.
        start = m_hullPrevious[start];
        // The limit applies to squared lengths, so it means 1e-10 of the diagonal: 1e-7 for a box
        // with a diagonal of 1000.
        if (SquaredDistance(i, start) * inverseDiagonal2 < kNearHullVertex)
        {
            continue;
        }

        // The first hull edge visible from the point.
        std::size_t e = start;
        bool visible = false;
        while (true)
        {
            const std::size_t q = m_hullNext[e];
            if (SquaredDistance(i, q) * inverseDiagonal2 < kNearHullVertex)
            {
                break;
            }
            // The hull runs clockwise, so a counterclockwise turn from the point along the edge
            // puts the point on its outer side.
            if (Orient(i, e, q))
            {
                visible = true;
                break;
            }
            e = q;
            if (e == start)
            {
                break;
            }
        }
        // The point touches a hull vertex or sees no edge; it is left out and its hull links stay
        // kNone.
        if (!visible)
        {
            continue;
        }

        // Only the third side, from the next vertex back to e, borders an existing triangle, so
        // that is the edge handed to Legalize.
        std::size_t t = AddTriangle(e, i, m_hullNext[e], kNone, kNone, m_hullTriangle[e]);
        m_hullTriangle[i] = Legalize(t + 2);
        m_hullTriangle[e] = t;

        // Further visible edges forwards, then backwards.
        std::size_t next = m_hullNext[e];
        while (true)
        {
            const std::size_t q = m_hullNext[next];
            if (!Orient(i, next, q))
            {
                break;
            }
            t = AddTriangle(next, i, q, m_hullTriangle[i], kNone, m_hullTriangle[next]);
            m_hullTriangle[i] = Legalize(t + 2);
            // Marks the vertex as off the hull, now that the new triangle covers it.
            m_hullNext[next] = next;
            next = q;
        }
        // If the walk moved past start, the edge before e was already tested and found hidden, so
        // looking backwards is needed only here.
        if (e == start)
        {
            while (true)
            {
                const std::size_t q = m_hullPrevious[e];
                if (!Orient(i, q, e))
                {
                    break;
                }
                t = AddTriangle(q, i, e, kNone, m_hullTriangle[e], m_hullTriangle[q]);
                // The returned edge is not needed: the side from the new point to e is now inside,
                // and its hull edge still leads to next.
                Legalize(t + 2);
                m_hullTriangle[q] = t;
                m_hullNext[e] = e;
                e = q;
            }
        }

        // Splices the point into the ring between e and next; the vertices between them were
        // unlinked above.
        m_hullPrevious[i] = e;
        m_hullStart = e;
        m_hullPrevious[next] = i;
        m_hullNext[e] = i;
        m_hullNext[i] = next;

        m_hash[HashKey(x, y)] = i;
        m_hash[HashKey(X(e), Y(e))] = e;
    }
}
} // namespace Orvik::Math

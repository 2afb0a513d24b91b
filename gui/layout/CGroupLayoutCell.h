#pragma once

#include "gui/layout/CBaseGroupLayoutCell.h"
#include "gui/layout/ELayoutType.h"

#include <cstddef>
#include <list>
#include <unordered_map>

namespace Orvik::Layout
{
// Children in a row, a column or a stack. Free space goes to flexible
// children (and, with a spacing flex, into the gaps) with carried rounding;
// relative-size children take a fraction of the inner size; reflow wraps the
// children into lines; flip takes them from last to first.
class CGroupLayoutCell : public CBaseGroupLayoutCell
{
public:
    CGroupLayoutCell(int width, int height, int hMargin, int vMargin, int spacing, ELayoutType orientation);
    CGroupLayoutCell(const Core::C2DSize& baseSize, int hMargin, int vMargin, int spacing,
                     ELayoutType orientation);
    // Deletes the owned children; the others forget this parent.
    ~CGroupLayoutCell() override;

    ILayoutOptions* AddCell(ILayoutCell* cell, const CLayoutOptions& options, int owned) override;
    void RemoveCell(ILayoutCell* cell, bool deleteOwned) override;
    void SetInsertionPoint(ILayoutCell* cell) override;
    ILayoutCell* GetInsertionPoint() override;

    // Empties every child's subtree, deletes the owned children.
    void Clear() override;
    void Arrange(const Core::C2DDoublePoint& origin, const Core::C2DPoint& position) override;
    void ApplyDisplay() override;
    void SetAutoLayout(bool enable, bool relayoutNow) override;
    bool SetEventsEnabled(bool enabled) override;
    void ComputeContentSize(bool remeasure) override;

    void SetOrientation(ELayoutType orientation);
    ELayoutType GetOrientation() const { return static_cast<ELayoutType>(m_orientation); }
    void SetSpacing(int spacing);
    int GetSpacing() const { return m_spacing; }
    // The weight of the gaps when free space is handed out.
    void SetSpacingFlex(double spacingFlex);
    // Wraps the children into lines of the inner width (height for a column).
    void SetReflow(bool reflow);
    bool GetReflow() const { return m_reflow; }
    void SetFlip(bool flip);
    // How many elements adding, finding and removing cells looked at: their
    // cost, for the tests that bound it.
    std::size_t GetVisits() const { return m_visits; }

private:
    using Elements = std::list<CLayoutElement>;
    using Index = std::unordered_multimap<const ILayoutCell*, Elements::iterator>;

    template <class F> void ForEachElement(F&& f)
    {
        if (m_flip)
        {
            for (auto element = m_elements.rbegin(); element != m_elements.rend(); ++element)
            {
                f(*element);
            }
        }
        else
        {
            for (CLayoutElement& element : m_elements)
            {
                f(element);
            }
        }
    }

    // The index entry of the cell's first element, or the index's end.
    Index::iterator Find(const ILayoutCell* cell);

    void ComputeLine(bool horizontal, bool remeasure);
    void ComputeReflow(bool horizontal, bool remeasure);
    void ComputeStack(bool remeasure);
    // Sizes the relative children; gives the total flex.
    double ApplyRelativeSizes();
    void DistributeLineFlex(bool horizontal, double totalFlex);
    void DistributeStackFlex(double totalFlex);
    void PlaceLine(bool horizontal);
    void PlaceStack();
    void PlaceReflow(bool horizontal);
    int AddSpacing(double& carry) const;

    Elements m_elements;
    // The elements by cell, so that finding and removing one costs no walk;
    // made by the first search.
    Index m_index;
    bool m_indexed = false;
    Elements::iterator m_insertion;
    int m_spacing;
    double m_spacingFlex = 0.0;
    double m_effectiveSpacing;
    int m_orientation;
    bool m_reflow = false;
    bool m_flip = false;
    std::size_t m_visits = 0;
};
} // namespace Orvik::Layout

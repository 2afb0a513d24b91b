/*
 * Lays out child cells in a row, a column, a stack or wrapping lines. Work runs in two passes:
 * ComputeContentSize adds up the space the children need, then Arrange applies relative sizes,
 * shares out free space by flex and places the children. Sizes set during Arrange alter the
 * content size, so it is recomputed without measuring the children again. Rows and columns share
 * their code by speaking of a main and a cross dimension. The insertion point and the lazily built
 * index hold iterators into the element list, so adding and removing must keep them in step.
 */
#include "gui/layout/CGroupLayoutCell.h"

#include "gui/layout/LayoutMath.h"

#include <algorithm>
#include <vector>

namespace Orvik::Layout
{
namespace
{
// Returns a reference, so callers can also write the dimension, as the content size and flex code
// do. The size passed in must therefore be a modifiable variable.
int& Main(Core::C2DSize& size, bool horizontal)
{
    return horizontal ? size.width : size.height;
}

int& Cross(Core::C2DSize& size, bool horizontal)
{
    return horizontal ? size.height : size.width;
}

bool IsMainPositionSet(const CLayoutOptions& options, bool horizontal)
{
    return horizontal ? options.IsHPositionSet() : options.IsVPositionSet();
}

int GetMainPosition(const CLayoutOptions& options, bool horizontal)
{
    return horizontal ? options.GetHPosition() : options.GetVPosition();
}

// Where a child sits across its space: 0 at the start, 1 centred, 2 at the
// end, relative to the inside of the margins.
int AlignAcross(int align, int space, int child, int margin)
{
    // The margin is taken off because GetChildOrigin adds it again. With space 100, child 40 and
    // margin 10, centred gives 30 - 10 = 20 and the end gives 100 - 40 - 20 = 40, which leaves 10
    // free behind the child.
    switch (align)
    {
    case 1:
        return (space - child) / 2 - margin;
    case 2:
        return space - child - 2 * margin;
    default:
        return 0;
    }
}

void ArrangeHidden(ILayoutCell& cell)
{
    cell.Arrange(Core::C2DDoublePoint{0.0, 0.0}, Core::C2DPoint(0, 0));
}
} // namespace

CGroupLayoutCell::CGroupLayoutCell(int width, int height, int hMargin, int vMargin, int spacing,
                                   ELayoutType orientation)
    : CGroupLayoutCell(Core::C2DSize(width, height), hMargin, vMargin, spacing, orientation)
{
}

CGroupLayoutCell::CGroupLayoutCell(const Core::C2DSize& baseSize, int hMargin, int vMargin, int spacing,
                                   ELayoutType orientation)
    : CBaseGroupLayoutCell(baseSize, hMargin, vMargin), m_insertion(m_elements.end()), m_spacing(spacing),
      m_effectiveSpacing(spacing), m_orientation(orientation)
{
}

CGroupLayoutCell::~CGroupLayoutCell()
{
    // Cells that aren't owned live on, so they must lose their pointers to this parent and to
    // options that die with the list.
    for (CLayoutElement& element : m_elements)
    {
        DisconnectOptions(element.options);
        if (element.owned == 1)
        {
            delete element.cell;
        }
        else if (element.cell != nullptr)
        {
            element.cell->SetParentCell(nullptr, nullptr);
        }
    }
}

ILayoutOptions* CGroupLayoutCell::AddCell(ILayoutCell* cell, const CLayoutOptions& options, int owned)
{
    if (cell == nullptr)
    {
        return nullptr;
    }
    // Inserts in front of m_insertion, which itself stays put, so cells added one after another
    // keep their order.
    const Elements::iterator added = m_elements.emplace(m_insertion, cell, options, owned);
    if (m_indexed)
    {
        m_index.emplace(cell, added);
    }
    CLayoutElement& element = *added;
    // The cell and the caller both get the address of the options stored in the element, not of
    // the argument; it is good until the element is removed.
    cell->SetParentCell(this, &element.options);
    Relayout();
    // Listening starts after the relayout, so a change to the new options during it would not set
    // off another one.
    ConnectOptions(element.options);
    return &element.options;
}

// Finds the index entry of a cell, or the end of the index. The first call builds the index from
// the list; from then on AddCell and RemoveCell keep it current.
CGroupLayoutCell::Index::iterator CGroupLayoutCell::Find(const ILayoutCell* cell)
{
    if (!m_indexed)
    {
        // From the first search on; a group that is only built and laid out
        // pays nothing for it.
        m_indexed = true;
        for (auto element = m_elements.begin(); element != m_elements.end(); ++element)
        {
            ++m_visits;
            m_index.emplace(element->cell, element);
        }
    }
    const auto [first, last] = m_index.equal_range(cell);
    ++m_visits;
    // No entry or a single one settles the search without walking the list.
    if (first == last || std::next(first) == last)
    {
        return first == last ? m_index.end() : first;
    }
    // A cell added more than once: its first element in the list.
    for (auto element = m_elements.begin(); element != m_elements.end(); ++element)
    {
        ++m_visits;
        if (element->cell == cell)
        {
            // Goes back from the list element to its own index entry, so that RemoveCell erases
            // the entry of exactly the element it takes out and leaves the duplicates alone.
            return std::find_if(first, last,
                                [element](const auto& entry) { return entry.second == element; });
        }
    }
    return m_index.end();
}

void CGroupLayoutCell::RemoveCell(ILayoutCell* cell, bool deleteOwned)
{
    const Index::iterator entry = Find(cell);
    if (entry != m_index.end())
    {
        // Copied out first, because erasing the entry destroys the iterator stored in it.
        const Elements::iterator found = entry->second;
        m_index.erase(entry);
        ReleaseElement(*found, deleteOwned);
        m_elements.erase(found);
        // The insertion point may have been the erased element, so it can't be kept. It moves to
        // the end even when the cell isn't found.
        m_insertion = m_elements.end();
        Relayout();
        return;
    }
    m_insertion = m_elements.end();
}

void CGroupLayoutCell::SetInsertionPoint(ILayoutCell* cell)
{
    // New cells go in right behind the given cell. Null means the front of the list, and a cell
    // that isn't in the group means the end.
    if (cell == GetInsertionPoint())
    {
        return;
    }
    if (cell == nullptr)
    {
        m_insertion = m_elements.begin();
        return;
    }
    const Index::iterator found = Find(cell);
    m_insertion = found == m_index.end() ? m_elements.end() : std::next(found->second);
}

ILayoutCell* CGroupLayoutCell::GetInsertionPoint()
{
    // Covers the empty list too, where begin and end are the same and there is no previous element
    // to read.
    if (m_insertion == m_elements.begin())
    {
        return nullptr;
    }
    return std::prev(m_insertion)->cell;
}

void CGroupLayoutCell::Clear()
{
    for (CLayoutElement& element : m_elements)
    {
        DisconnectOptions(element.options);
        if (element.cell == nullptr)
        {
            continue;
        }
        // Empties nested groups before the cell itself is deleted or detached.
        element.cell->Clear();
        if (element.owned == 1)
        {
            delete element.cell;
        }
        else
        {
            element.cell->SetParentCell(nullptr, nullptr);
        }
        element.cell = nullptr;
    }
    m_elements.clear();
    // m_indexed keeps its value: once set, an empty index matches the empty list and AddCell goes
    // on filling it.
    m_index.clear();
    m_insertion = m_elements.end();
    Relayout();
}

void CGroupLayoutCell::ApplyDisplay()
{
    for (CLayoutElement& element : m_elements)
    {
        element.cell->ApplyDisplay();
    }
}

void CGroupLayoutCell::SetAutoLayout(bool enable, bool relayoutNow)
{
    for (CLayoutElement& element : m_elements)
    {
        // Children are told not to lay out on their own; whether a layout follows is left to the
        // group's own call below, after the children have switched.
        element.cell->SetAutoLayout(enable, false);
    }
    CBaseGroupLayoutCell::SetAutoLayout(enable, relayoutNow);
}

bool CGroupLayoutCell::SetEventsEnabled(bool enabled)
{
    for (CLayoutElement& element : m_elements)
    {
        element.cell->SetEventsEnabled(enabled);
    }
    return CBaseGroupLayoutCell::SetEventsEnabled(enabled);
}

void CGroupLayoutCell::SetOrientation(ELayoutType orientation)
{
    if (orientation != m_orientation)
    {
        m_orientation = orientation;
        Relayout();
    }
}

void CGroupLayoutCell::SetSpacing(int spacing)
{
    if (spacing != m_spacing)
    {
        m_spacing = spacing;
        Relayout();
    }
}

void CGroupLayoutCell::SetSpacingFlex(double spacingFlex)
{
    if (spacingFlex != m_spacingFlex)
    {
        m_spacingFlex = spacingFlex;
        Relayout();
    }
}

void CGroupLayoutCell::SetReflow(bool reflow)
{
    if (reflow != m_reflow)
    {
        m_reflow = reflow;
        Relayout();
    }
}

void CGroupLayoutCell::SetFlip(bool flip)
{
    if (flip != m_flip)
    {
        m_flip = flip;
        Relayout();
    }
}

// Turns a fractional spacing into whole steps and hands the rounding error on to the next gap.
// With spacing 3.4 and rounding to nearest, three gaps give 3, 4 and 3, and carry ends near 0.2,
// so the error doesn't grow along the line. Callers start a pass with carry 0.
int CGroupLayoutCell::AddSpacing(double& carry) const
{
    carry += m_effectiveSpacing;
    const int rounded = RoundLayout(carry);
    carry -= rounded;
    return rounded;
}

void CGroupLayoutCell::ComputeContentSize(bool remeasure)
{
    // A fresh measurement drops the spacing that flex widened in an earlier Arrange. A
    // recomputation within Arrange keeps it, or the widened gaps would be lost before placement.
    if (remeasure)
    {
        m_effectiveSpacing = m_spacing;
    }
    if (m_orientation == kLayoutStacked)
    {
        ComputeStack(remeasure);
    }
    else if (m_reflow)
    {
        ComputeReflow(m_orientation == kLayoutRow, remeasure);
    }
    else
    {
        ComputeLine(m_orientation == kLayoutRow, remeasure);
    }
}

// Walks the displayed children with a running main coordinate that starts behind the leading
// margin. With margin 5, spacing 10 and children of 30 and 40, it reaches 95; taking off the last
// gap and adding the closing margin gives 90. Sums are kept in long long and clamped at the end,
// so many large children can't overflow an int on the way.
void CGroupLayoutCell::ComputeLine(bool horizontal, bool remeasure)
{
    const int mainMargin = Main(m_margins, horizontal);
    const int crossMargin = Cross(m_margins, horizontal);
    long long main = mainMargin;
    long long cross = 0;
    int lastSpacing = 0;
    bool counted = false;
    double carry = 0.0;
    ForEachElement(
        [&](CLayoutElement& element)
        {
            if (!element.cell->IsDisplayed())
            {
                return;
            }
            Core::C2DSize size = GetElementSize(element, remeasure);
            const CLayoutOptions& options = element.options;
            if (IsMainPositionSet(options, horizontal))
            {
                // A set position counts from the outer edge and replaces what was summed so far:
                // position 20 and size 30 give 50, whatever came before. The widening 0LL keeps
                // the addition out of int range trouble.
                main = 0LL + GetMainPosition(options, horizontal) + Main(size, horizontal);
            }
            else
            {
                main += Main(size, horizontal);
            }
            lastSpacing = AddSpacing(carry);
            main += lastSpacing;
            // A set cross position already includes the leading margin, so just the trailing one
            // is added; other children need both.
            const long long need =
                IsMainPositionSet(options, !horizontal)
                    ? 0LL + GetMainPosition(options, !horizontal) + crossMargin + Cross(size, horizontal)
                    : 0LL + Cross(size, horizontal) + 2 * crossMargin;
            // The first displayed child sets the value and later ones can only raise it. With none
            // displayed, the cross size stays 0.
            cross = counted ? std::max(cross, need) : need;
            counted = true;
        });
    if (counted)
    {
        main -= lastSpacing;
    }
    main += mainMargin;
    Main(m_contentSize, horizontal) = ClampContent(main, GetEffectiveScaling());
    Cross(m_contentSize, horizontal) = ClampContent(cross, GetEffectiveScaling());
}

// Breaks the children into lines and takes the longest line as main size and the sum of the line
// heights as cross size. The limit to wrap at is picked first, since it can't come from the
// content that depends on it.
void CGroupLayoutCell::ComputeReflow(bool horizontal, bool remeasure)
{
    const int mainMargin = Main(m_margins, horizontal);
    const int crossMargin = Cross(m_margins, horizontal);
    Core::C2DSize size = GetSize();
    Core::C2DSize maximum = GetMaxSize();
    int wrap = 0;
    const bool autoMain = horizontal ? m_autoWidth : m_autoHeight;
    const bool fixedMain = horizontal ? IsWidthFixed() : IsHeightFixed();
    if (autoMain || fixedMain)
    {
        // An automatic or fixed dimension wraps at its maximum size; a negative maximum means none
        // is set, and the present size serves instead.
        wrap = Main(maximum, horizontal) >= 0 ? Main(maximum, horizontal) : Main(size, horizontal);
    }
    else
    {
        const ILayoutOptions* const options = GetOptions();
        const float relative =
            options == nullptr ? -1.0f
                               : (horizontal ? options->GetRelativeWidth() : options->GetRelativeHeight());
        Core::C2DSize base = m_baseSize;
        // A relative size was assigned by the parent, so the present size is the one to wrap at;
        // otherwise the base size is.
        wrap = relative >= 0.0f ? Main(size, horizontal) : Main(base, horizontal);
    }
    const long long available = 0LL + wrap - 2LL * mainMargin;
    long long contentMain = 0;
    long long contentCross = 0;
    long long lineMain = 0;
    long long lineCross = 0;
    int inLine = 0;
    int lastSpacing = 0;
    double carry = 0.0;
    ForEachElement(
        [&](CLayoutElement& element)
        {
            if (!element.cell->IsDisplayed())
            {
                return;
            }
            Core::C2DSize childSize = GetElementSize(element, remeasure);
            const CLayoutOptions& options = element.options;
            const int childMain = Main(childSize, horizontal);
            const long long placedMain = IsMainPositionSet(options, horizontal)
                                             ? 0LL + GetMainPosition(options, horizontal) + childMain
                                             : childMain;
            // The test for an empty line lets the first child open one even if it is wider than
            // the space. With 100 available, spacing 5 and children of 40, 50 and 30, the second
            // ends at 95 and fits, while the third would start at 100 and opens a new line.
            if (lineMain + childMain > available || inLine == 0)
            {
                contentMain = std::max(contentMain, lineMain);
                // Lines are set apart by the cross margin, the same distance PlaceReflow uses as
                // spacing between its lines. Before the first line there is nothing to separate.
                contentCross += lineCross + (inLine > 0 ? crossMargin : 0);
                lineMain = placedMain;
                lineCross = 0;
                inLine = 0;
            }
            else
            {
                lineMain += placedMain;
            }
            lastSpacing = AddSpacing(carry);
            lineMain += lastSpacing;
            const long long need =
                IsMainPositionSet(options, !horizontal)
                    ? 0LL + GetMainPosition(options, !horizontal) + crossMargin + Cross(childSize, horizontal)
                    : Cross(childSize, horizontal);
            lineCross = std::max(lineCross, need);
            ++inLine;
        });
    if (inLine > 0)
    {
        lineMain -= lastSpacing;
    }
    // The last line is closed by no following child, so it is added here.
    contentMain = std::max(contentMain, lineMain);
    contentCross += lineCross;
    Main(m_contentSize, horizontal) = ClampContent(contentMain + 2LL * mainMargin, GetEffectiveScaling());
    Cross(m_contentSize, horizontal) = ClampContent(contentCross + 2LL * crossMargin, GetEffectiveScaling());
}

// Children overlap, so the largest need in each dimension decides. With margin 5, a centred child
// 40 wide needs 50, and one 20 wide at position 30 needs 5 + 30 + 20 = 55, which wins.
void CGroupLayoutCell::ComputeStack(bool remeasure)
{
    Core::C2DSize content(0, 0);
    bool counted = false;
    ForEachElement(
        [&](CLayoutElement& element)
        {
            if (!element.cell->IsDisplayed())
            {
                return;
            }
            const Core::C2DSize size = GetElementSize(element, remeasure);
            const CLayoutOptions& options = element.options;
            const Core::C2DSize need(
                options.IsHPositionSet() ? m_margins.width + options.GetHPosition() + size.width
                                         : size.width + 2 * m_margins.width,
                options.IsVPositionSet() ? m_margins.height + options.GetVPosition() + size.height
                                         : size.height + 2 * m_margins.height);
            content = counted ? Core::C2DSize(std::max(content.width, need.width),
                                              std::max(content.height, need.height))
                              : need;
            counted = true;
        });
    m_contentSize = content;
}

void CGroupLayoutCell::Arrange(const Core::C2DDoublePoint& origin, const Core::C2DPoint& position)
{
    if (!IsEffectivelyDisplayed())
    {
        // Children of a hidden group still get an arrangement, at zero, so that they don't keep
        // their old place.
        for (CLayoutElement& element : m_elements)
        {
            ArrangeHidden(*element.cell);
        }
        return;
    }
    Place(origin, position);
    std::vector<bool> eventsWereEnabled;
    eventsWereEnabled.reserve(m_elements.size());
    // Silences the children while their sizes and places change. The answers are stored in the
    // order of this walk, and the closing walk goes by the same order to switch back on just those
    // that were on before.
    ForEachElement([&](CLayoutElement& element)
                   { eventsWereEnabled.push_back(element.cell->SetEventsEnabled(false)); });

    // Has to run before flex is shared out, because relative sizes use up space and refresh the
    // content size from which the free space is worked out.
    const double totalFlex = ApplyRelativeSizes();
    const bool horizontal = m_orientation == kLayoutRow;
    // A zero total would be a divisor in both methods. Reflow is left out because PlaceReflow lets
    // each line share out its own free space.
    if (totalFlex != 0.0 && !m_reflow)
    {
        if (m_orientation == kLayoutStacked)
        {
            DistributeStackFlex(totalFlex);
        }
        else
        {
            DistributeLineFlex(horizontal, totalFlex);
        }
    }
    if (m_orientation == kLayoutStacked)
    {
        PlaceStack();
    }
    else if (m_reflow)
    {
        PlaceReflow(horizontal);
    }
    else
    {
        PlaceLine(horizontal);
    }

    std::size_t index = 0;
    ForEachElement(
        [&](CLayoutElement& element)
        {
            if (index < eventsWereEnabled.size() && eventsWereEnabled[index])
            {
                element.cell->SetEventsEnabled(true);
            }
            ++index;
        });
}

// Gives children with relative options their share of the space inside the margins and returns the
// flex total for the next step.
double CGroupLayoutCell::ApplyRelativeSizes()
{
    const Core::C2DSize size = GetSize();
    const bool stacked = m_orientation == kLayoutStacked;
    double totalFlex = m_spacingFlex;
    bool recompute = false;
    ForEachElement(
        [&](CLayoutElement& element)
        {
            ILayoutCell& cell = *element.cell;
            const CLayoutOptions& options = element.options;
            const bool displayed = cell.IsDisplayed();
            if (displayed)
            {
                // In a line the children compete for the same free space, so their flex adds up
                // together with that of the spacing. In a stack each child grows on its own, so
                // the largest flex is the measure.
                totalFlex = stacked ? std::max(totalFlex, options.Flex()) : totalFlex + options.Flex();
            }
            const Core::C2DSize scaled = GetScaledSize(cell);
            Core::C2DSize wanted = scaled;
            if (options.RelativeWidth() >= 0.0)
            {
                // The cast cuts off the fraction: width 210 with margins of 5 leaves 200, and a
                // relative width of 0.333 gives 66.
                wanted.width = static_cast<int>((size.width - 2 * m_margins.width) * options.RelativeWidth());
                // Measuring counted this child with its minimum width, so the content size is out
                // of date even if the child already has the wanted width. In a column, width is
                // the cross dimension and doesn't take part in sharing free space, so it alone
                // forces nothing.
                recompute = recompute || m_orientation != kLayoutColumn;
            }
            if (options.RelativeHeight() >= 0.0)
            {
                wanted.height =
                    static_cast<int>((size.height - 2 * m_margins.height) * options.RelativeHeight());
                recompute = recompute || m_orientation != kLayoutRow;
            }
            if (wanted != scaled)
            {
                recompute = recompute || displayed;
                SetScaledSize(cell, wanted);
            }
        });
    if (recompute)
    {
        // Passing false counts the sizes just set instead of measuring the children anew and
        // falling back to their minimum.
        ComputeContentSize(false);
    }
    return totalFlex;
}

// Shares the free main space in proportion to flex; a negative free space shrinks the children in
// the same way. With 100 free, children of flex 1 and 2 and a spacing flex of 1, a unit is 25: the
// children gain 25 and 50, and the gap between them gains 25.
void CGroupLayoutCell::DistributeLineFlex(bool horizontal, double totalFlex)
{
    Core::C2DSize size = GetSize();
    const int free = Main(size, horizontal) - Main(m_contentSize, horizontal);
    if (free == 0)
    {
        return;
    }
    const double unit = free / totalFlex;
    double carry = 0.0;
    int displayed = 0;
    bool changed = false;
    ForEachElement(
        [&](CLayoutElement& element)
        {
            if (!element.cell->IsDisplayed())
            {
                return;
            }
            ++displayed;
            const double flex = element.options.Flex();
            if (flex == 0.0)
            {
                return;
            }
            const double share = unit * flex + carry;
            const int rounded = RoundLayout(share);
            // Hands the rounding error to the next child: 10 free over three children of flex 1
            // becomes 3, 4 and 3, which adds up to 10 again.
            carry = share - rounded;
            if (rounded != 0)
            {
                Core::C2DSize scaled = GetScaledSize(*element.cell);
                Main(scaled, horizontal) += rounded;
                SetScaledSize(*element.cell, scaled);
                changed = true;
            }
        });
    const int gaps = displayed - 1;
    if (gaps > 0 && m_spacingFlex != 0.0)
    {
        // The spacing's share, with the error left over from the children, is split evenly over
        // the gaps. It stays fractional here, and AddSpacing rounds it gap by gap. A single child
        // has no gap to widen.
        const double share = (m_spacingFlex * unit + carry) / gaps;
        m_effectiveSpacing = horizontal ? m_effectiveSpacing + share : m_spacing + share;
        ComputeContentSize(false);
    }
    else if (changed)
    {
        // Placement works out its free space from the content size, so without this the space
        // already handed out would be used again for alignment.
        ComputeContentSize(false);
    }
}

void CGroupLayoutCell::DistributeStackFlex(double totalFlex)
{
    const Core::C2DSize size = GetSize();
    const Core::C2DSize inner(size.width - 2 * m_margins.width, size.height - 2 * m_margins.height);
    bool changed = false;
    ForEachElement(
        [&](CLayoutElement& element)
        {
            const double flex = element.options.Flex();
            if (!element.cell->IsDisplayed() || flex == 0.0)
            {
                return;
            }
            const Core::C2DSize scaled = GetScaledSize(*element.cell);
            // Moves each dimension towards the inner size by flex over the largest flex: 80 in 200
            // with flex 1 of 2 grows by 60 to 140, while a child with the largest flex fills the
            // space. A child larger than the space shrinks.
            const Core::C2DSize grown(
                scaled.width + RoundLayout((inner.width - scaled.width) * flex / totalFlex),
                scaled.height + RoundLayout((inner.height - scaled.height) * flex / totalFlex));
            if (grown != scaled)
            {
                SetScaledSize(*element.cell, grown);
                changed = true;
            }
        });
    if (changed)
    {
        ComputeContentSize(false);
    }
}

void CGroupLayoutCell::PlaceLine(bool horizontal)
{
    Core::C2DSize size = GetSize();
    const int mainMargin = Main(m_margins, horizontal);
    const int crossMargin = Cross(m_margins, horizontal);
    const int free = Main(size, horizontal) - Main(m_contentSize, horizontal);
    const int internal = horizontal ? m_hAlign : m_vAlign;
    long long cursor = 0;
    if (free != 0)
    {
        // Shifts the content as a whole by the internal alignment: with 30 left over, centred
        // starts at 15 and the end at 30. The cursor counts from inside the margin.
        cursor += internal == 1 ? free / 2 : (internal == 2 ? free : 0);
    }
    double carry = 0.0;
    ForEachElement(
        [&](CLayoutElement& element)
        {
            ILayoutCell& cell = *element.cell;
            if (!cell.IsDisplayed())
            {
                ArrangeHidden(cell);
                return;
            }
            const CLayoutOptions& options = element.options;
            Core::C2DSize scaled = GetScaledSize(cell);
            // Set positions count from the outer edge, so the margin comes off before
            // GetChildOrigin adds it back.
            const int main = IsMainPositionSet(options, horizontal)
                                 ? GetMainPosition(options, horizontal) - mainMargin
                                 : ClampCoordinate(cursor);
            const int across =
                horizontal ? static_cast<int>(options.GetVAlign()) : static_cast<int>(options.GetHAlign());
            const int cross =
                IsMainPositionSet(options, !horizontal)
                    ? GetMainPosition(options, !horizontal) - crossMargin
                    : AlignAcross(across, Cross(size, horizontal), Cross(scaled, horizontal), crossMargin);
            const Core::C2DPoint at = horizontal ? Core::C2DPoint(main, cross) : Core::C2DPoint(cross, main);
            cell.Arrange(GetChildOrigin(at.x, at.y), at);
            // Goes on from where this child really was put, so a child with a set position also
            // moves the ones after it. Hidden children returned earlier and take up neither size
            // nor gap.
            cursor = 0LL + main + Main(scaled, horizontal) + AddSpacing(carry);
        });
}

void CGroupLayoutCell::PlaceStack()
{
    const Core::C2DSize size = GetSize();
    ForEachElement(
        [&](CLayoutElement& element)
        {
            ILayoutCell& cell = *element.cell;
            const CLayoutOptions& options = element.options;
            const Core::C2DSize scaled = GetScaledSize(cell);
            // Each dimension is settled by itself: a child may have a set horizontal position and
            // still be aligned vertically.
            const int x = options.IsHPositionSet()
                              ? options.GetHPosition() - m_margins.width
                              : AlignAcross(options.GetHAlign(), size.width, scaled.width, m_margins.width);
            const int y = options.IsVPositionSet() ? options.GetVPosition() - m_margins.height
                                                   : AlignAcross(options.GetVAlign(), size.height,
                                                                 scaled.height, m_margins.height);
            cell.Arrange(GetChildOrigin(x, y), Core::C2DPoint(x, y));
        });
}

void CGroupLayoutCell::PlaceReflow(bool horizontal)
{
    // Ties a real child to its boxes in the temporary tree. Line and wrapper belong to that tree,
    // so the records are good only until lines is destroyed at the end of the method.
    struct Record
    {
        ILayoutCell* child;
        CGroupLayoutCell* line;
        CGroupLayoutCell* wrapper;
    };

    // Lines of wrappers in a temporary tree do the flex, alignment and
    // position work of each line; the children copy the result.
    Core::C2DSize size = GetSize();
    const int mainMargin = Main(m_margins, horizontal);
    // Runs across the direction of the lines and has this group's size and margins, so that
    // positions inside it can be used for this group unchanged.
    CGroupLayoutCell lines(size, m_margins.width, m_margins.height, Cross(m_margins, horizontal),
                           horizontal ? kLayoutColumn : kLayoutRow);
    lines.SetAutoSize(false);
    lines.SetSize(size);
    lines.SetInternalAlignment(m_hAlign, m_vAlign);
    const int available = Main(size, horizontal) - 2 * mainMargin;
    int cursor = 0;
    double carry = 0.0;
    CGroupLayoutCell* line = nullptr;
    std::vector<Record> records;
    ForEachElement(
        [&](CLayoutElement& element)
        {
            ILayoutCell& cell = *element.cell;
            if (!cell.IsDisplayed())
            {
                ArrangeHidden(cell);
                return;
            }
            Core::C2DSize scaled = GetScaledSize(cell);
            // An empty box with the child's present size. The child itself never enters the
            // temporary tree, which would overwrite its parent.
            auto* const wrapper = new CGroupLayoutCell(scaled, 0, 0, 0, kLayoutColumn);
            wrapper->SetAutoSize(false);
            if (line == nullptr || cursor + Main(scaled, horizontal) > available)
            {
                // The line is fixed to the available space in the main dimension, so flex and
                // alignment have something to fill, while its cross dimension follows the tallest
                // box.
                line = new CGroupLayoutCell(horizontal ? Core::C2DSize(available, 0)
                                                       : Core::C2DSize(0, available),
                                            0, 0, m_spacing, static_cast<ELayoutType>(m_orientation));
                line->SetSpacingFlex(m_spacingFlex);
                if (horizontal)
                {
                    line->SetAutoWidth(false);
                }
                else
                {
                    line->SetAutoHeight(false);
                }
                line->SetInternalAlignment(m_hAlign, m_vAlign);
                // Added as owned, like the wrappers below, so destroying lines deletes the whole
                // tree.
                lines.AddCell(line, CLayoutOptions(), 1);
                cursor = 0;
            }
            // The wrapper takes on the child's options, so flex, alignment and set positions act
            // on the box as they would on the child.
            line->AddCell(wrapper, element.options, 1);
            records.push_back(Record{&cell, line, wrapper});
            if (IsMainPositionSet(element.options, horizontal))
            {
                cursor = Main(scaled, horizontal) + GetMainPosition(element.options, horizontal);
            }
            else
            {
                cursor += Main(scaled, horizontal);
            }
            cursor += AddSpacing(carry);
        });
    // Runs once the tree is complete; the sizes and positions read below are its result.
    lines.UpdateLayout();
    for (const Record& record : records)
    {
        // The size goes in before Arrange, so that the child is arranged with its final size.
        SetScaledSize(*record.child, GetScaledSize(*record.wrapper));
        Core::C2DPoint position = record.wrapper->GetPosition();
        // A wrapper's position is relative to its line, so the line's own is added: (40, 0) in a
        // line at (0, 25) becomes (40, 25).
        position.Offset(record.line->GetPosition());
        record.child->Arrange(GetChildOrigin(position.x, position.y), position);
    }
}
} // namespace Orvik::Layout

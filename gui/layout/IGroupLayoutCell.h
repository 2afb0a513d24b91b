#pragma once

#include "gui/layout/ILayoutCell.h"

namespace Orvik::Layout
{
class CLayoutOptions;

// A cell with children: margins, a base size for the dimensions that do not
// follow the content, and where the content sits inside the cell.
class IGroupLayoutCell : public virtual ILayoutCell
{
public:
    // Gives the parent's copy of the options, valid while the cell stays;
    // null for a null cell. An owned cell (1) is deleted with its element.
    virtual ILayoutOptions* AddCell(ILayoutCell* cell, const CLayoutOptions& options, int owned) = 0;
    // The removed cell forgets its parent and options; an owned one is
    // deleted when asked.
    virtual void RemoveCell(ILayoutCell* cell, bool deleteOwned) = 0;
    // Later additions go right after the cell; null: to the front.
    virtual void SetInsertionPoint(ILayoutCell* cell) = 0;
    virtual ILayoutCell* GetInsertionPoint() = 0;
    virtual void SetAutoWidth(bool autoWidth) = 0;
    virtual void SetAutoHeight(bool autoHeight) = 0;
    virtual void SetBaseSize(const Core::C2DSize& size) = 0;
    virtual void SetBaseWidth(int width) = 0;
    virtual void SetBaseHeight(int height) = 0;
    // Core::Align::EHAlign and EVAlign.
    virtual void SetInternalAlignment(int hAlign, int vAlign) = 0;
    virtual void SetInternalHAlign(int align) = 0;
    virtual int GetInternalHAlign() const = 0;
    virtual void SetInternalVAlign(int align) = 0;
    virtual int GetInternalVAlign() const = 0;
    virtual void SetHMargin(int margin) = 0;
    virtual int GetHMargin() const = 0;
    virtual void SetVMargin(int margin) = 0;
    virtual int GetVMargin() const = 0;
};
} // namespace Orvik::Layout

#pragma once

namespace Orvik::Graphics
{
// What a font looks like. Every setter fires the change event once, only
// when the stored value changes.
class IFontDescription
{
public:
    // UTF-8; empty: the system's choice.
    virtual void SetFaceName(const char* name) = 0;
    virtual const char* GetFaceName() const = 0;
    // Unit 1: the size is the character (em) height; any other: the cell
    // height.
    virtual void SetSize(int size, int unit) = 0;
    virtual int GetSize() const = 0;
    virtual int GetSizeUnit() const = 0;
    // 0 default, 1 antialiased, 2 ClearType, 3 not antialiased.
    virtual void SetQuality(int quality) = 0;
    virtual int GetQuality() const = 0;
    virtual void SetWeight(int weight) = 0;
    virtual int GetWeight() const = 0;
    virtual void SetItalic(bool italic) = 0;
    virtual bool IsItalic() const = 0;
    virtual void SetUnderline(bool underline) = 0;
    virtual bool IsUnderline() const = 0;
    virtual void SetStrikeOut(bool strikeOut) = 0;
    virtual bool IsStrikeOut() const = 0;
    virtual ~IFontDescription() = default;
};
} // namespace Orvik::Graphics

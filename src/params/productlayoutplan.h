#pragma once

#include <QList>

#include <optional>

namespace veltrio {

/// A control, or the four controls of a generic row, made visible or not.
struct ShownState
{
    const char *control; ///< object name, or nullptr for a row
    int row;             ///< row index (page base plus address) when control is nullptr
    bool shown;
};

/// Caption and tool tip a layout gives a multi-purpose check box.
struct CaptionTip
{
    const char *control;
    const char *caption;
    const char *toolTip;
};

/// A row moved to the height of an anchor row plus whole row steps (one
/// step is the height of one row).
struct RowMove
{
    int row;
    int anchorRow;
    int offset;
};

/// The three layouts of page B.
enum class PageBVariant { QM6410, QM7380, QM7310 };

/// The page B variant of \a product; nothing for products outside page B.
std::optional<PageBVariant> pageBVariant(int product);

/// Rows, lists and check boxes of page B that a variant shows or hides.
QList<ShownState> pageBShown(PageBVariant variant);
/// Captions and tool tips of the multi-purpose check boxes of page B. Boxes
/// a variant hides get the captions of the QM7310 layout, so a hidden box
/// never carries the texts of the product shown before.
QList<CaptionTip> pageBCaptions(PageBVariant variant);
/// Row moves of a variant, in the order they are made.
QList<RowMove> pageBRowMoves(PageBVariant variant);

/// The lab-build and customer extras of \a product's page.
QList<ShownState> labExtras(int product, bool labBuild, bool customerMode);

/// The baud item that only the lab build offers on the PC Settings page.
inline constexpr const char *kLabBaudItem = "460800";

} // namespace veltrio

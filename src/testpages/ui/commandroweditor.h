#pragma once

#include "configure/ui/hexbytestringeditor.h"

#include <functional>

class QLineEdit;

namespace veltrio {

/// The hex row editor of one Command page row (Text8(i)): the overtype byte
/// editor in its growing row shape, sharing one editing state with the other
/// rows, so the byte column carries over from row to row. Focus or a click
/// selects the row; Up and Down move to the row above or below.
class CommandRowEditor : public HexByteStringEditor
{
    Q_OBJECT
public:
    /// \a selectRow runs when the row gains the focus or is clicked;
    /// \a neighbour(step) is the row box above (-1) or below (+1), or null.
    CommandRowEditor(QLineEdit *box, HexByteStringEdit *shared, std::function<void()> selectRow,
                     std::function<QWidget *(int step)> neighbour, QObject *parent = nullptr);

protected:
    void focusGained() override;
    bool keyPressed(QKeyEvent *event) override;
    void clicked() override;

private:
    std::function<void()> mSelectRow;
    std::function<QWidget *(int step)> mNeighbour;
};

} // namespace veltrio

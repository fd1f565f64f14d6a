#pragma once

#include <QFrame>
#include <QString>

#include <functional>

class QLineEdit;

namespace veltrio {

class SavedText;

/// The entry of an IPv4 address: four octet boxes over one frame that shows
/// the dots between them. The frame is "TCPIPAddressBox_<index>", the boxes
/// "TCPIPAddressBox1_<index>" to "TCPIPAddressBox4_<index>".
///
/// Each box takes digits only, three at most. It remembers its text when it
/// gets the focus (or, while it has none, each good text set from code); Esc
/// puts that text back. A full box is checked: 0 to 255 moves the focus to
/// the next box (after the fourth, to the first box of the next address box,
/// when there is one and it can take the focus); more puts the remembered
/// text back and calls the refusal handler. A click on the frame puts the
/// focus into the first box.
class AddressBox : public QFrame
{
    Q_OBJECT
public:
    explicit AddressBox(int index, QWidget *parent = nullptr);

    /// Box \a k, 1 to 4.
    QLineEdit *octet(int k) const { return mOctets[k - 1]; }
    /// Where a completed entry in the fourth box moves the focus.
    void setNext(AddressBox *next) { mNext = next; }
    /// Shows the range message after a refused entry.
    void setRefusedHandler(std::function<void()> handler) { mRefused = std::move(handler); }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void changed(int k);

    QLineEdit *mOctets[4];
    SavedText *mSaved;
    AddressBox *mNext = nullptr;
    std::function<void()> mRefused;
    bool mRestoring = false;
};

} // namespace veltrio

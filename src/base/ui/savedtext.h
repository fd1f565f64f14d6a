#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;

namespace veltrio {

/// SavedText of validated entry boxes: the text a box goes back to. A box
/// remembers its text when it gets the focus (its whole text is then
/// selected), and while it has none each text that code sets and the box
/// accepts; Esc puts the remembered text back and goes no further.
class SavedText : public QObject
{
    Q_OBJECT
public:
    explicit SavedText(QObject *parent = nullptr) : QObject(parent) {}

    /// Starts keeping the text of \a box (its current text first).
    void watch(QLineEdit *box);
    /// The text \a box goes back to.
    QString of(const QLineEdit *box) const { return mSaved.value(box); }
    /// Remembers \a box's text now.
    void remember(const QLineEdit *box);
    /// Remembers \a box's text unless it is being edited (has the focus).
    void rememberUnlessEditing(const QLineEdit *box);

    /// Runs when a watched box loses the focus.
    std::function<void(QLineEdit *)> left;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHash<const QLineEdit *, QString> mSaved;
    const QLineEdit *mEditing = nullptr;
};

} // namespace veltrio

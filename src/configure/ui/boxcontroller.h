#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace veltrio {

/// Base of the field editors: attaches to an existing value box, a line edit
/// or an editable combo box, and hands its focus, key and mouse events to
/// the editor. The box keeps doing everything the editor does not take.
class BoxController : public QObject
{
    Q_OBJECT
public:
    /// \a box is a QLineEdit or an editable QComboBox.
    explicit BoxController(QWidget *box, QObject *parent = nullptr);

    /// The widget that takes the focus and the keys: the combo box, or the
    /// line edit itself. Null once it is being destroyed.
    QWidget *box() const;
    /// The box's line edit; null once it is being destroyed.
    QLineEdit *lineEdit() const;
    bool isValid() const { return lineEdit() != nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    /// Called after the box's own focus handling.
    virtual void focusGained() {}
    /// Called before the box's own focus handling.
    virtual void focusLost() {}
    /// Returns true when the key is taken (the box does not see it).
    virtual bool keyPressed(QKeyEvent *event) = 0;
    /// After the box handled a mouse release or a double click.
    virtual void clicked() {}
    /// Any event of the box or its line edit, before the handling above;
    /// true when the editor took it.
    virtual bool otherEvent(QObject *watched, QEvent *event)
    {
        Q_UNUSED(watched);
        Q_UNUSED(event);
        return false;
    }
    /// True while the box takes no mouse selection and no list choice
    /// (an overtype editor).
    virtual bool locked() const { return false; }

    QString text() const;
    /// Replaces the text when it differs (one text change).
    void setText(const QString &text);
    void select(int start, int length);

private:
    // Held as plain objects: a widget half way through its destruction is
    // no longer a line edit or a combo box, and the casts above say so.
    QPointer<QObject> mFocusObject;
    QPointer<QObject> mEditObject;
    bool mIsCombo = false;
};

} // namespace veltrio

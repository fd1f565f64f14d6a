#pragma once

#include <QObject>
#include <QPointer>

class QComboBox;

namespace veltrio {

/// The Click of a rate list: raised when code or the user changes the
/// selection, and also when the user picks the item that is already
/// selected (which changes no index, so Qt raises no index change for it).
class ListClick : public QObject
{
    Q_OBJECT
public:
    explicit ListClick(QComboBox *list, QObject *parent = nullptr);

signals:
    void clicked(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void indexChanged(int index);
    void activated(int index);

    QPointer<QComboBox> mList;
    int mJustChanged = -1; ///< the index change that the user's pick has already raised
};

} // namespace veltrio

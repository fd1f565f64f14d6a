#pragma once

#include <QObject>

class QLineEdit;

namespace veltrio {

/// The hours, minutes and seconds boxes (Label_TimedTest 0, 1, 2) of a
/// timed test and the length in seconds they stand for (Text4(0)). The
/// boxes take digits; Left and Right on key release move between them; a
/// box left empty gets back what it held, a one-digit box a leading zero,
/// and the length is worked out again; a new length shows normalised in the
/// boxes (90 minutes become 01:30:00).
class TimedLengthEditor : public QObject
{
    Q_OBJECT
public:
    TimedLengthEditor(QLineEdit *seconds, QLineEdit *const fields[3], QObject *parent = nullptr);

    /// "hh", "mm", "ss" of a length in seconds, each with at least two digits.
    static void split(qint64 seconds, QString out[3]);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lengthChanged();
    void fieldLeft(int i);
    int indexOf(QObject *o) const;

    QLineEdit *mSeconds;
    QLineEdit *mFields[3];
    qint64 mSavedField = 0; ///< SavedTimeField
};

} // namespace veltrio

#pragma once

#include <QWidget>

class QCheckBox;

namespace veltrio {

/// The Command page: named command strings sent to the radio.
class CommandPage : public QWidget
{
    Q_OBJECT
public:
    explicit CommandPage(QWidget *parent = nullptr);

    /// Loads a command-set file into the page; silent when \a showErrors is
    /// false. An empty path: the file last chosen.
    void loadCommandSetFile(const QString &path, bool showErrors);

    /// Check1: "AT Enter/Exit Command Mode".
    QCheckBox *atCommandMode() const { return mCheck1; }
    /// Check5: "Perform Reset After Completion".
    QCheckBox *resetAfter() const { return mCheck5; }

private:
    QCheckBox *mCheck1;
    QCheckBox *mCheck5;
};

} // namespace veltrio

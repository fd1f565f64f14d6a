#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace veltrio {

/// The program-wide options under the tab pages: "Save Settings on Exit",
/// "Read/Write with AT Commands" and "Auto Archive EEPROM Settings"
/// (Check_Array 0..2), the "Security" frame with "Disable EEPROM Protection"
/// (Frame8_22, Check_Array_4) and the "Other Features" frame (Frame5) with
/// the production tools' buttons. The two frames stay hidden until a mode shows them.
class OptionsStrip : public QWidget
{
    Q_OBJECT
public:
    explicit OptionsStrip(QWidget *parent = nullptr);

    QCheckBox *option(int index) const;
    QGroupBox *securityFrame() const { return mSecurity; }
    QGroupBox *otherFeaturesFrame() const { return mOtherFeatures; }

private:
    QCheckBox *mOptions[5] = {};
    QGroupBox *mSecurity;
    QGroupBox *mOtherFeatures;
};

} // namespace veltrio

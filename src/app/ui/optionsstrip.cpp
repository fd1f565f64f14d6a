/*
 * Builds the strip of program-wide options under the tab pages and gives every widget a fixed
 * object name, so other code finds them with findChild. The check boxes go into a five-slot array:
 * slots 0 to 2 come from the caption table and slot 4 sits in the Security frame. Both frames, and
 * the "Prgm Temp" button inside its frame, start hidden.
 */
#include "app/ui/optionsstrip.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace veltrio {

OptionsStrip::OptionsStrip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OptionsStrip"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    const struct { int index; const char *caption; } boxes[] = {
        {0, "Save Settings on Exit"},
        {1, "Read/Write with AT Commands"},
        {2, "Auto Archive EEPROM Settings"},
    };
    for (const auto &b : boxes) {
        auto *box = new QCheckBox(tr(b.caption), this);
        box->setObjectName(QStringLiteral("Check_Array_%1").arg(b.index));
        // The table's index fills both the array slot and the name, so option(i) and
        // "Check_Array_i" name the same box.
        mOptions[b.index] = box;
        layout->addWidget(box);
    }

    mSecurity = new QGroupBox(tr("Security"), this);
    mSecurity->setObjectName(QStringLiteral("Frame8_22"));
    auto *security = new QHBoxLayout(mSecurity);
    mOptions[4] = new QCheckBox(tr("Disable EEPROM Protection"), mSecurity);
    mOptions[4]->setObjectName(QStringLiteral("Check_Array_4"));
    security->addWidget(mOptions[4]);
    mSecurity->hide();
    layout->addWidget(mSecurity);

    mOtherFeatures = new QGroupBox(tr("Other Features"), this);
    mOtherFeatures->setObjectName(QStringLiteral("Frame5"));
    auto *other = new QHBoxLayout(mOtherFeatures);
    // The production tools; "Prgm Temp" only in temperature mode.
    const struct { const char *name; const char *caption; } tools[] = {
        {"RandomChannelSysID_Button", "Rdm ChnSys"},
        {"Prgm_Temp", "Prgm Temp"},
        {"TesterButton", "Prog MAC"},
        {"PairingButton", "Pairing"},
    };
    for (const auto &t : tools) {
        auto *b = new QPushButton(tr(t.caption), mOtherFeatures);
        b->setObjectName(QString::fromLatin1(t.name));
        other->addWidget(b);
    }
    // Looked up inside its own frame, where the tools table gives this name to one button only.
    mOtherFeatures->findChild<QPushButton *>(QStringLiteral("Prgm_Temp"))->hide();
    mOtherFeatures->hide();
    layout->addWidget(mOtherFeatures);
    layout->addStretch(1);
}

QCheckBox *OptionsStrip::option(int index) const
{
    // Any index outside 0..4 returns null instead of reading past the array.
    return index >= 0 && index < 5 ? mOptions[index] : nullptr;
}

} // namespace veltrio

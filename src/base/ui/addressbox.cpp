/*
 * Builds an address entry from four three-character digit boxes joined by dots, each tracked by a
 * SavedText that keeps the last good text. Each edit goes through changed(): a complete valid
 * octet moves the focus on, and a complete invalid one is put back to its saved text and reported
 * through mRefused.
 */
#include "base/ui/addressbox.h"

#include "base/ui/savedtext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace veltrio {

namespace {

constexpr int kOctetLength = 3;

// True only for non-empty all-digit text no larger than 255: "007" passes, "256" does not.
bool isOctet(const QString &text)
{
    bool digits = !text.isEmpty();
    for (QChar c : text)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return digits && text.toInt() <= 255;
}

bool canTakeFocus(const QWidget *w)
{
    return w && !w->isHidden() && w->isEnabled();
}

} // namespace

AddressBox::AddressBox(int index, QWidget *parent)
    : QFrame(parent), mSaved(new SavedText(this))
{
    const QString suffix = QLatin1Char('_') + QString::number(index);
    setObjectName(QStringLiteral("TCPIPAddressBox") + suffix);
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(1);
    // Lets digits only but allows empty text, so an octet can be cleared.
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (int k = 0; k < 4; ++k) {
        if (k > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("TCPIPAddressBox%1").arg(k + 1) + suffix);
        e->setMaxLength(kOctetLength);
        e->setValidator(digits);
        e->setFrame(false);
        e->setAlignment(Qt::AlignCenter);
        mSaved->watch(e);
        mOctets[k] = e;
        layout->addWidget(e);
        connect(e, &QLineEdit::textChanged, this, [this, k] { changed(k); });
    }
}

void AddressBox::changed(int k)
{
    QLineEdit *box = mOctets[k];
    const QString text = box->text();
    const bool full = text.size() >= kOctetLength;
    // Only a three-character text is judged, so "25" counts as good even though it may become
    // "256".
    const bool good = !full || isOctet(text);
    if (good)
        mSaved->rememberUnlessEditing(box); // set from code: this is the text to go back to
    if (!full)
        return;
    if (good) {
        // After the fourth octet the focus goes to mNext's box, where mNext is set.
        QLineEdit *next = k < 3 ? mOctets[k + 1] : (mNext ? mNext->octet(1) : nullptr);
        if (canTakeFocus(next))
            next->setFocus();
        return;
    }
    // The setText below fires textChanged again; this flag keeps that nested call from restoring
    // and refusing a second time.
    if (mRestoring)
        return;
    mRestoring = true;
    if (mSaved->of(box) != text)
        box->setText(mSaved->of(box)); // a full good octet moves the focus on again
    mRestoring = false;
    if (mRefused)
        mRefused();
}

void AddressBox::mousePressEvent(QMouseEvent *event)
{
    mOctets[0]->setFocus(Qt::MouseFocusReason);
    QFrame::mousePressEvent(event);
}

} // namespace veltrio

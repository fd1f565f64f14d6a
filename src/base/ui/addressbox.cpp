#include "base/ui/addressbox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace veltrio {

namespace {

constexpr int kOctetLength = 3;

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
    : QFrame(parent)
{
    const QString suffix = QLatin1Char('_') + QString::number(index);
    setObjectName(QStringLiteral("TCPIPAddressBox") + suffix);
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(1);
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
        e->installEventFilter(this);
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
    const bool good = !full || isOctet(text);
    if (good && mEditing != box)
        mSaved[k] = text; // set from code: this is the text to go back to
    if (!full)
        return;
    if (good) {
        QLineEdit *next = k < 3 ? mOctets[k + 1] : (mNext ? mNext->octet(1) : nullptr);
        if (canTakeFocus(next))
            next->setFocus();
        return;
    }
    if (mRestoring)
        return;
    mRestoring = true;
    if (mSaved[k] != text)
        box->setText(mSaved[k]); // a full good octet moves the focus on again
    mRestoring = false;
    if (mRefused)
        mRefused();
}

bool AddressBox::eventFilter(QObject *watched, QEvent *event)
{
    for (int k = 0; k < 4; ++k) {
        QLineEdit *box = mOctets[k];
        if (watched != box)
            continue;
        switch (event->type()) {
        case QEvent::FocusIn:
            mEditing = box;
            mSaved[k] = box->text();
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
            break;
        case QEvent::FocusOut:
            if (mEditing == box)
                mEditing = nullptr;
            break;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
                box->setText(mSaved[k]);
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }
    return QFrame::eventFilter(watched, event);
}

void AddressBox::mousePressEvent(QMouseEvent *event)
{
    mOctets[0]->setFocus(Qt::MouseFocusReason);
    QFrame::mousePressEvent(event);
}

} // namespace veltrio

#include "app/ui/aboutbox.h"

#include "base/programversion.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltrio {

namespace {

// The window's design, in twips.
constexpr int kTwipsPerPixel = 15;
constexpr int kLabelLeft = 120;
constexpr int kLabelWidth = 4700;
constexpr int kLabelHeight = 330;
constexpr int kTextTop = 420;
constexpr int kTextWidth = 3735;
constexpr int kImageLeft = 4920;
constexpr int kImageTop = 720;
constexpr int kOkayLeft = 4920;
constexpr int kOkayTop = 1920;
constexpr int kOkayWidth = 1037;
constexpr int kMargin = 150;

int px(int twips)
{
    return twips / kTwipsPerPixel;
}

/// The maker's logo, drawn rather than shipped as a picture.
QPixmap logo()
{
    QPixmap pm(96, 96);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 96, 96);
    g.setColorAt(0, QColor(0x1f, 0x5f, 0xa8));
    g.setColorAt(1, QColor(0x0b, 0x2d, 0x55));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(4, 4, 88, 88), 16, 16);
    QPen pen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.drawPolyline(QPolygonF({QPointF(24, 26), QPointF(48, 72), QPointF(72, 26)}));
    return pm;
}

} // namespace

AboutBox::AboutBox(const QStringList &codes, QWidget *parent)
    : QDialog(parent), mMatcher(codes)
{
    setObjectName(QStringLiteral("About1"));
    setWindowTitle(tr("About"));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);

    // The slide-in moves the controls by hand, so they sit on a stage of
    // fixed size rather than in a layout.
    mStage = new QWidget(this);
    mName = new QLabel(QString::fromLatin1(kMakerName), mStage);
    mName->setObjectName(QStringLiteral("Label1"));
    QFont bold = mName->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    mName->setFont(bold);

    mText = new QPlainTextEdit(mStage);
    mText->setObjectName(QStringLiteral("Text1"));
    mText->setReadOnly(true);
    mText->setFocusPolicy(Qt::NoFocus);
    mText->setFrameShape(QFrame::NoFrame);
    mText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mText->setPlainText(aboutText(programVersion()));

    mLogo = new QLabel(mStage);
    mLogo->setObjectName(QStringLiteral("Image1"));
    mLogo->setScaledContents(true);
    mLogo->setPixmap(logo());

    mOkay = new QPushButton(tr("OK"), mStage);
    mOkay->setObjectName(QStringLiteral("Okay"));
    mOkay->setDefault(true);
    connect(mOkay, &QPushButton::clicked, this, &QDialog::close);
    mOkay->installEventFilter(this);

    const int textHeight = mText->fontMetrics().lineSpacing() * 8 + 12;
    const int okayHeight = mOkay->sizeHint().height();
    const int stageWidth = px(kImageLeft + kOkayWidth + kMargin);
    const int stageHeight = qMax(px(kTextTop) + textHeight, px(kOkayTop) + okayHeight) + px(kMargin);
    mStage->setFixedSize(stageWidth, stageHeight);
    mText->resize(px(kTextWidth), textHeight);
    mName->resize(px(kLabelWidth), qMax(px(kLabelHeight), mName->sizeHint().height()));
    mOkay->setGeometry(px(kOkayLeft), px(kOkayTop), px(kOkayWidth), okayHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mStage);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    mSlide.setInterval(50);
    connect(&mSlide, &QTimer::timeout, this, &AboutBox::slideStep);
    placeAll();
}

void AboutBox::placeAll()
{
    mName->move(px(kLabelLeft), px(mLabelTop));
    mText->move(px(mTextLeft), px(kTextTop));
    mLogo->setGeometry(px(kImageLeft), px(kImageTop), qMax(1, px(mImageSize)), qMax(1, px(mImageSize)));
}

bool AboutBox::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        activated();
    return QDialog::event(event);
}

void AboutBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    activated();
}

void AboutBox::activated()
{
    // A code must be typed within one activation. The slide-in runs until
    // the name has come down; a later activation finds it in place.
    mMatcher.reset();
    if (mLabelTop <= 0 && !mSlide.isActive())
        mSlide.start();
}

void AboutBox::slideStep()
{
    if (mLabelTop > 0) {
        mSlide.stop();
        return;
    }
    mLabelTop += 20;
    mTextLeft += 138;
    mImageSize += 37;
    placeAll();
    if (mLabelTop > 0) {
        mSlide.stop();
        emit slideInFinished();
    }
}

void AboutBox::takeKey(const QKeyEvent *key)
{
    const QString text = key->text();
    for (const QChar c : text) {
        const int index = mMatcher.feed(c);
        if (index >= 0)
            emit codeEntered(index);
    }
}

bool AboutBox::eventFilter(QObject *watched, QEvent *event)
{
    // The button has the focus: it sees each key first, and what it does not
    // use goes on to the window, which must not count it twice.
    if (watched == mOkay) {
        if (event->type() == QEvent::KeyPress) {
            mSeenByButton = event;
            takeKey(static_cast<QKeyEvent *>(event));
        } else if (event->type() == QEvent::KeyRelease) {
            mSeenByButton = nullptr;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AboutBox::keyPressEvent(QKeyEvent *event)
{
    if (event != mSeenByButton)
        takeKey(event);
    mSeenByButton = nullptr;
    // Only "OK" or closing the window ends it: Esc is a key like any other.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace veltrio

/*
 * Edits a one-byte field with several display forms. ConfigureState holds the chosen form, the
 * format menu shows it as checked, and the box's length limit, paste pattern, tooltip and unit
 * text follow mShown, the form on screen. A form change from the menu or a special-format reset
 * converts the text. An ordinary state change only reshows the form. On gaining the focus the text
 * is saved; leaving the box empty or with a refused value brings that text back.
 */
#include "configure/ui/bytefieldeditor.h"

#include "base/messages.h"
#include "configure/ui/formatmenu.h"
#include "configure/ui/numberkeys.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace veltrio {

ByteFieldEditor::ByteFieldEditor(QWidget *root, QWidget *box, QAbstractButton *button, QWidget *unitBox,
                                 ConfigureState &state, Messages &messages, const QString &menuName,
                                 const QString &itemName, const QList<QPair<int, QString>> &items,
                                 QObject *parent)
    : BoxController(box, parent), mMessages(messages), mUnitBox(unitBox)
{
    // Each pair becomes a FormatMenu item whose index is the form number that chosen later passes
    // back.
    QList<FormatMenu::Item> menuItems;
    for (const auto &[index, text] : items)
        menuItems.append({index, text});
    mMenu = new FormatMenu(root, button, menuName, itemName, menuItems, this);
    connect(mMenu, &FormatMenu::chosen, this, &ByteFieldEditor::chooseFormat);
    // A reset changes the stored form while the box still holds text in the old form, so
    // followReset converts it; formatsChanged only reshows.
    connect(&state, &ConfigureState::specialFormatsReset, this, &ByteFieldEditor::followReset);
    connect(&state, &ConfigureState::formatsChanged, this, &ByteFieldEditor::followState);
}

// Derived constructors call this because currentForm and form are pure virtual and read the
// derived mState, which exists only once the derived part is built.
void ByteFieldEditor::start()
{
    showForm(currentForm());
}

void ByteFieldEditor::showForm(int f)
{
    // mShown and the menu check are set even without a box, so later comparisons with currentForm
    // see this form as shown.
    mShown = f;
    mMenu->setChecked(f);
    if (!isValid())
        return;
    const Form info = form(f);
    lineEdit()->setMaxLength(info.maxLength);
    setInputPattern(lineEdit(), info.pattern);
    lineEdit()->setToolTip(info.toolTip);
    // The unit box may be a label or a line edit; any other widget, or none left, gets no unit
    // text.
    if (auto *label = qobject_cast<QLabel *>(mUnitBox))
        label->setText(info.unitText);
    else if (auto *unitEdit = qobject_cast<QLineEdit *>(mUnitBox))
        unitEdit->setText(info.unitText);
}

void ByteFieldEditor::followState()
{
    // Nothing is converted here: text typed in the old form stays as it is.
    if (currentForm() != mShown)
        showForm(currentForm());
}

void ByteFieldEditor::followReset()
{
    if (mShown != currentForm() && isValid()) {
        const QString converted = convert(text(), mShown, currentForm());
        // The limit is lifted before setText so that the converted text is not cut while it is
        // set; showForm then sets the new form's own limit.
        lineEdit()->setMaxLength(32767);
        setText(converted);
    }
    showForm(currentForm());
}

void ByteFieldEditor::chooseFormat(int index)
{
    if (!isValid())
        return;
    // After this mShown equals the stored form, so the conversion below starts from the form the
    // box claims to show.
    followState();
    // The conversion reads the whole text before a shorter limit could cut it.
    const QString converted = index != mShown ? convert(text(), mShown, index) : text();
    mMenu->setChecked(index);
    // The limit is at least the converted length, so setText keeps all of it even when it exceeds
    // the new form's maximum.
    lineEdit()->setMaxLength(qMax(form(index).maxLength, int(converted.size())));
    setText(converted);
    // The state takes the new form before showForm, so a formatsChanged during it finds mShown and
    // the state agreeing.
    storeForm(index);
    showForm(index);
}

void ByteFieldEditor::focusGained()
{
    followState();
    // This text is what focusLost restores and what the key filter gets as its fallback.
    mSavedText = text();
    lineEdit()->selectAll();
}

void ByteFieldEditor::focusLost()
{
    const QString t = text();
    // An empty box is refilled silently, without a message.
    if (t.isEmpty()) {
        setText(mSavedText);
        return;
    }
    const QString message = refusal(t, mShown);
    // A non-empty message means the value is refused: the saved text comes back and the user is
    // told why.
    if (!message.isEmpty()) {
        setText(mSavedText);
        mMessages.tell(message);
    }
}

bool ByteFieldEditor::keyPressed(QKeyEvent *event)
{
    followState();
    // Returns true when the key is taken by the filter for the shown form; the box then does not
    // see it.
    return filterNumberKey(lineEdit(), event, mSavedText, form(mShown).filter);
}

EndCharEditor::EndCharEditor(QWidget *root, QWidget *box, QAbstractButton *button, QWidget *unitBox,
                             ConfigureState &state, Messages &messages, QObject *parent)
    : ByteFieldEditor(root, box, button, unitBox, state, messages, QStringLiteral("End_Char_Menu"),
                      QStringLiteral("Format_End_Char"),
                      {{0, QStringLiteral("Decimal")},
                       {1, QStringLiteral("Hexadecimal")},
                       {2, QStringLiteral("ASCII Character")}},
                      parent),
      mState(state)
{
    // Called here, so that form and currentForm now reach EndCharEditor's overrides.
    start();
}

ByteFieldEditor::Form EndCharEditor::form(int f) const
{
    const auto e = EndCharForm(f);
    // One pattern per form: up to three decimal digits, up to two hexadecimal digits, or one
    // character from the range 01h to FFh.
    static const QString patterns[] = {QStringLiteral("[0-9]{0,3}"), QStringLiteral("[0-9A-Fa-f]{0,2}"),
                                       QStringLiteral("[\\x{01}-\\x{FF}]?")};
    return {endchar::maxLength(e), endchar::toolTip(e), endchar::unitText(e), endchar::charFilter(e),
            patterns[qBound(0, f, 2)]};
}

QString EndCharEditor::convert(const QString &text, int from, int to) const
{
    return endchar::convert(text, EndCharForm(from), EndCharForm(to));
}

QString EndCharEditor::refusal(const QString &text, int f) const
{
    // Any value the form can read is kept; text it cannot read gets the fixed maximum message.
    if (endchar::value(text, EndCharForm(f)))
        return QString();
    return QString::fromLatin1(endchar::kMaximumMessage);
}

SweepThresholdEditor::SweepThresholdEditor(QWidget *root, QWidget *box, QAbstractButton *button,
                                           QWidget *unitBox, ConfigureState &state, Messages &messages,
                                           QObject *parent)
    : ByteFieldEditor(root, box, button, unitBox, state, messages, QStringLiteral("Sweep_Threshold_Menu"),
                      QStringLiteral("Format_Sweep_Threshold"),
                      {{0, QStringLiteral("Decimal")}, {1, QStringLiteral("Hexadecimal")}}, parent),
      mState(state)
{
    start();
}

ByteFieldEditor::Form SweepThresholdEditor::form(int f) const
{
    const auto s = SweepThresholdForm(f);
    // Every form other than Decimal takes the hexadecimal filter and pattern.
    return {sweepthreshold::maxLength(s), sweepthreshold::toolTip(s), sweepthreshold::unitText(s),
            s == SweepThresholdForm::Decimal ? CharFilter::Decimal : CharFilter::Hexadecimal,
            s == SweepThresholdForm::Decimal ? QStringLiteral("[0-9]{0,3}") : QStringLiteral("[0-9A-Fa-f]{0,2}")};
}

QString SweepThresholdEditor::convert(const QString &text, int from, int to) const
{
    return sweepthreshold::convert(text, SweepThresholdForm(from), SweepThresholdForm(to));
}

QString SweepThresholdEditor::refusal(const QString &text, int f) const
{
    const auto s = SweepThresholdForm(f);
    const auto v = sweepthreshold::value(text, s);
    // The value is kept only when it parses and lies within kMin to kMax inclusive; otherwise the
    // message depends on the form.
    if (v && *v >= sweepthreshold::kMin && *v <= sweepthreshold::kMax)
        return QString();
    return sweepthreshold::rangeMessage(s);
}

} // namespace veltrio

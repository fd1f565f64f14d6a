#include "configure/ui/sysideditor.h"

#include "base/messages.h"
#include "configure/ui/formatmenu.h"
#include "configure/ui/numberkeys.h"
#include "params/codecrules.h"
#include "params/hexbytes.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace veltrio {

SysIdEditor::SysIdEditor(QWidget *root, QWidget *box, QAbstractButton *button, ConfigureState &state,
                         Messages &messages, QObject *parent)
    : HexByteStringEditor(box, kPairs, &messages, codec::fieldTitle(QStringLiteral("Sys_ID_Box")), parent),
      mState(state), mMessages(messages)
{
    mMenu = new FormatMenu(root, button, QStringLiteral("Sys_ID_Menu"), QStringLiteral("Format_Sys_ID"),
                           {{1, QStringLiteral("Hexadecimal")}, {2, QStringLiteral("ASCII Character")}}, this);
    // The system ID's button works with or without an image on screen.
    mMenu->setChecked(1);
    connect(mMenu, &FormatMenu::chosen, this, &SysIdEditor::chooseFormat);
    connect(&mState, &ConfigureState::specialFormatsReset, this, &SysIdEditor::followReset);
    connect(&mState, &ConfigureState::formatsChanged, this, &SysIdEditor::followState);
    showForm(mState.sysIdFormat);
}

QString SysIdEditor::refusedMessage()
{
    return QStringLiteral("The System ID has a zero byte before other bytes, so it can only be shown in "
                          "hexadecimal.");
}

void SysIdEditor::showForm(SysIdForm form)
{
    mShown = form;
    mMenu->setChecked(int(form));
    if (!isValid())
        return;
    if (form == SysIdForm::Hexadecimal) {
        useHexInput();
    } else {
        // Up to eight characters, each one byte: Latin-1 without the NUL.
        setInputPattern(lineEdit(), QStringLiteral("[\\x{01}-\\x{FF}]{0,%1}").arg(kPairs));
        lineEdit()->setMaxLength(kPairs);
    }
}

void SysIdEditor::followState()
{
    // The form value changed behind the box's back: lock state, limits and
    // check mark follow it (the text is the writer's business).
    if (mState.sysIdFormat != mShown)
        showForm(mState.sysIdFormat);
}

void SysIdEditor::followReset()
{
    std::optional<QString> hex;
    if (mShown == SysIdForm::Characters && mState.sysIdFormat == SysIdForm::Hexadecimal)
        hex = hexbytes::hexFromCharacters(text(), kPairs);
    showForm(mState.sysIdFormat);
    if (hex)
        setText(*hex);
}

void SysIdEditor::chooseFormat(int index)
{
    if (!isValid())
        return;
    followState();
    const SysIdForm wanted = index == 2 ? SysIdForm::Characters : SysIdForm::Hexadecimal;
    if (wanted == mShown) {
        mState.sysIdFormat = wanted;
        showForm(wanted);
        return;
    }
    if (wanted == SysIdForm::Hexadecimal) {
        const auto hex = hexbytes::hexFromCharacters(text(), kPairs);
        if (!hex) {
            // Unreachable through the box's own limits; nothing is lost.
            mMenu->setChecked(int(mShown));
            return;
        }
        mState.sysIdFormat = wanted;
        showForm(wanted);
        setText(*hex);
        return;
    }
    // An empty box (nothing read yet) holds no bytes to lose; a broken
    // string is no ID to show as characters: the hex form stays.
    const auto bytes = text().trimmed().isEmpty() ? std::optional<QByteArray>(QByteArray(kPairs, '\0'))
                                                  : hexbytes::read(text(), kPairs);
    if (!bytes) {
        mMenu->setChecked(int(mShown));
        return;
    }
    const auto chars = hexbytes::charactersFromBytes(*bytes);
    if (!chars) {
        mMenu->setChecked(int(mShown));
        mMessages.tell(refusedMessage());
        return;
    }
    mState.sysIdFormat = wanted;
    setText(*chars);
    showForm(wanted);
}

void SysIdEditor::focusGained()
{
    followState();
    HexByteStringEditor::focusGained();
}

bool SysIdEditor::keyPressed(QKeyEvent *event)
{
    followState();
    if (hexActive())
        return HexByteStringEditor::keyPressed(event);
    // Character form: a full box with nothing selected takes only Backspace
    // and Delete.
    if (text().size() >= kPairs && !lineEdit()->hasSelectedText())
        return !(event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete);
    return false;
}

} // namespace veltrio

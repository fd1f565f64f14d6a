#pragma once

#include "params/configurestate.h"

#include <QHash>
#include <QList>
#include <QString>

namespace veltrio::codec {

/// The display forms of the QM6430 special fields that decide how their
/// texts are written and read.
struct Formats
{
    EndCharForm endChar = EndCharForm::Hexadecimal;
    SysIdForm sysId = SysIdForm::Hexadecimal;
    TimeForm sleepTime = TimeForm::Hexadecimal;
    TimeForm waitTime = TimeForm::Hexadecimal;
    SweepThresholdForm sweepThreshold = SweepThresholdForm::Hexadecimal;

    static Formats of(const ConfigureState &state)
    {
        return {state.endCharFormat, state.sysIdFormat, state.sleepTimeFormat, state.waitTimeFormat,
                state.sweepThresholdFormat};
    }
};

/// One thing a decode does to the page, in the order it does it.
struct Step
{
    enum Kind {
        Check,        ///< check box `control` := `number` (0 or 1)
        List,         ///< list `control` selects item `number` (-1: none)
        UpDown,       ///< up-down `control` := `number`; `text` names the box that shows it
        Text,         ///< text of box `control` := `text`
        Label,        ///< caption of label `control` := `text`
        Message,      ///< an OK message box with `text`
        PageBase,     ///< the page base := `number`
        UpdatingBaud, ///< the baud handlers' hold-off flag := `number` != 0
        SysIdHex,     ///< the system ID's display form becomes hexadecimal
    };
    Kind kind;
    QString control;
    int number = 0;
    QString text;

    bool operator==(const Step &) const = default;
};

/// What the controls of a page hold, as an encode reads them: check boxes
/// (0 or 1), list selections and up-down values by object name, and texts
/// (value boxes, byte strings, the boxes of the up-downs, the selected text
/// of the baud lists).
struct ViewState
{
    QHash<QString, int> numbers;
    QHash<QString, QString> texts;

    int number(const QString &name, int missing = 0) const { return numbers.value(name, missing); }
    QString text(const QString &name) const { return texts.value(name); }

    /// Does to the state what \a step does to the page (for tests and for
    /// pages without widgets). Messages and flags leave it alone.
    void apply(const Step &step)
    {
        switch (step.kind) {
        case Step::Check:
        case Step::List:
            numbers.insert(step.control, step.number);
            break;
        case Step::UpDown:
            numbers.insert(step.control, step.number);
            texts.insert(step.text, QString::number(step.number));
            break;
        case Step::Text:
        case Step::Label:
            texts.insert(step.control, step.text);
            break;
        default:
            break;
        }
    }
};

} // namespace veltrio::codec

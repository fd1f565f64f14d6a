#pragma once

#include "configure/colourrules.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace veltrio {

/// Shows the colours the conflict rules give on the controls of one page:
/// each write sets the named control's text colour through its palette.
class ColourPainter
{
public:
    /// Controls are looked up by object name under \a root.
    explicit ColourPainter(QWidget *root);

    /// Paints every control \a writes names, in order; a name the page does
    /// not have is skipped.
    void apply(const ColourWrites &writes);

    /// The control named \a name under the root, or nullptr.
    QWidget *control(const QString &name);

    /// The colour \a colour stands for under the application's palette.
    static QColor colourOf(RuleColour colour);
    /// Sets the text colours of \a w (window text, text, button text; a
    /// check box keeps the text colour of its tick mark).
    static void paint(QWidget *w, RuleColour colour);
    /// The text colour \a w shows.
    static QColor shownColour(const QWidget *w);

    /// Gives the unit boxes under \a root colours of their own, so that a
    /// rule painting the value box around a unit box leaves the unit box
    /// as it is unless the rule names it too.
    static void detachUnitBoxes(QWidget *root);

private:
    QPointer<QWidget> mRoot;
    QHash<QString, QPointer<QWidget>> mControls;
};

} // namespace veltrio

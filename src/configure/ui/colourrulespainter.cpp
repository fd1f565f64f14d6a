/*
 * Paints rule colours onto controls found by name under one root widget. apply resolves each
 * write's name through control(), which caches lookups as QPointers and looks again when a cached
 * widget has been destroyed. paint turns the RuleColour into a QColor through colourOf and writes
 * it into the widget's text roles. detachUnitBoxes gives the unit boxes palettes of their own, so
 * paint on a surrounding box does not reach them.
 */
#include "configure/ui/colourrulespainter.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpression>

namespace veltrio {

namespace {
// These are the text roles paint and detachUnitBoxes both touch.
const QPalette::ColorRole kTextRoles[] = {QPalette::WindowText, QPalette::Text, QPalette::ButtonText};
} // namespace

ColourPainter::ColourPainter(QWidget *root) : mRoot(root) {}

QWidget *ColourPainter::control(const QString &name)
{
    auto it = mControls.find(name);
    // A missing entry, or one whose widget was destroyed, is looked up again under the root.
    if (it == mControls.end() || !*it) {
        // A null root or an unknown name returns nullptr without caching, so the same name is
        // searched again on the next apply.
        QWidget *w = mRoot ? mRoot->findChild<QWidget *>(name) : nullptr;
        if (!w)
            return nullptr;
        it = mControls.insert(name, w);
    }
    return *it;
}

void ColourPainter::apply(const ColourWrites &writes)
{
    for (const ColourWrite &w : writes) {
        if (QWidget *c = control(w.control))
            paint(c, w.colour);
    }
}

// Red and Black are fixed. Grey follows the application's disabled window text, and Normal, or any
// unlisted value, falls through to the active button text.
QColor ColourPainter::colourOf(RuleColour colour)
{
    const QPalette app = QApplication::palette();
    switch (colour) {
    case RuleColour::Red: return QColor(255, 0, 0);
    case RuleColour::Black: return QColor(0, 0, 0);
    case RuleColour::Grey: return app.color(QPalette::Disabled, QPalette::WindowText);
    case RuleColour::Normal: break;
    }
    return app.color(QPalette::Active, QPalette::ButtonText);
}

void ColourPainter::paint(QWidget *w, RuleColour colour)
{
    if (!w)
        return;
    const QColor c = colourOf(colour);
    // A check box's caption takes the colour; its tick mark (drawn in the
    // text colour) stays as it is.
    const bool checkBox = qobject_cast<QCheckBox *>(w) != nullptr;
    QPalette p = w->palette();
    for (QPalette::ColorRole role : kTextRoles) {
        // A check box skips only the Text role; WindowText and ButtonText still change.
        if (!(checkBox && role == QPalette::Text))
            p.setColor(role, c);
    }
    w->setPalette(p);
}

QColor ColourPainter::shownColour(const QWidget *w)
{
    return w ? w->palette().color(QPalette::Active, QPalette::WindowText) : QColor();
}

void ColourPainter::detachUnitBoxes(QWidget *root)
{
    static const QRegularExpression unitName(QStringLiteral("^Generic_TextBoxLabel_\\d+$"));
    // The pattern matches only names such as Generic_TextBoxLabel_574, with digits and nothing
    // after them.
    for (QLineEdit *unit : root->findChildren<QLineEdit *>(unitName)) {
        QPalette p = unit->palette();
        for (QPalette::ColorRole role : kTextRoles) {
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                p.setColor(group, role, p.color(group, role));
        }
        unit->setPalette(p);
    }
}

} // namespace veltrio

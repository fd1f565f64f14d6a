/*
 * Builds one Configure page of family A or B with the shared state and parameter table its colour
 * rules read, and attaches the matching rule set so that setting a control by code runs its rules.
 * Tests then find controls by object name and compare the colour each one shows with the colour a
 * rule colour maps to, either for a list of controls or for the three widgets of a numbered row.
 */
#pragma once

#include "base/sharedstate.h"
#include "configure/ui/colourrulespagea.h"
#include "configure/ui/colourrulespageb.h"
#include "configure/ui/colourrulespainter.h"
#include "params/paramtable.h"
#include "params/ui/configurepage.h"
#include "support/testutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace veltrio::test {

/// One Configure page with its colour rules attached, as the window has it.
struct RulesPage
{
    // Any family other than A takes the B branch, so only one of rulesA and rulesB is ever set and
    // the other stays null.
    explicit RulesPage(ConfigurePage::Family family, int product)
        : page(std::make_unique<ConfigurePage>(family))
    {
        // Set before attaching, so the context handed to the rules already holds the chosen
        // product.
        shared.productIndex = product;
        // The context holds only pointers to the shared and table members, so those members must
        // outlive the rules.
        const ColourRulesContext context{&shared, &table};
        if (family == ConfigurePage::Family::A)
            rulesA = attachPageAColourRules(page.get(), context);
        else
            rulesB = attachPageBColourRules(page.get(), context);
    }

    QCheckBox *check(const char *name) { return child<QCheckBox>(page.get(), QString::fromLatin1(name)); }
    QComboBox *list(const char *name) { return child<QComboBox>(page.get(), QString::fromLatin1(name)); }
    QLineEdit *box(const QString &name) { return child<QLineEdit>(page.get(), name); }

    /// The text colour \a name shows now.
    QColor shown(const QString &name) const
    {
        // Searches the whole page by object name; a missing name is reported with the name so the
        // failing control can be found.
        QWidget *w = page->findChild<QWidget *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return ColourPainter::shownColour(w);
    }
    QColor shown(const char *name) const { return shown(QString::fromLatin1(name)); }

    /// Every control in \a names shows \a colour.
    void expectShown(std::initializer_list<const char *> names, RuleColour colour, const char *what = "") const
    {
        for (const char *n : names)
            EXPECT_EQ(shown(n), ColourPainter::colourOf(colour)) << n << " " << what;
    }
    // A row is three widgets whose names come from its index (label, value box and unit), and all
    // three must show the colour.
    void expectRow(int index, RuleColour colour, const char *what = "") const
    {
        for (const QString &n : {colourwrites::rowLabel(index), colourwrites::rowBox(index),
                                 colourwrites::rowUnit(index)})
            EXPECT_EQ(shown(n), ColourPainter::colourOf(colour)) << n.toStdString() << " " << what;
    }

    // Declared before page, so they are destroyed after it and stay valid for as long as the rules
    // can use them.
    SharedState shared;
    ParamTable table;
    std::unique_ptr<ConfigurePage> page;
    PageAColourRules *rulesA = nullptr;
    PageBColourRules *rulesB = nullptr;
};

} // namespace veltrio::test

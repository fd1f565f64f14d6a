#include "configure/ui/configurepages.h"

#include "configure/ui/calcbaudlauncher.h"
#include "configure/ui/colourrulespagea.h"
#include "configure/ui/colourrulespageb.h"
#include "configure/ui/configureeditors.h"
#include "configure/ui/genericroweditor.h"
#include "params/configurestate.h"
#include "params/ui/configurepage.h"
#include "params/ui/productfields.h"

#include <QPointer>
#include <QTabWidget>

namespace veltrio {

ConfigurePages buildConfigurePages(QWidget *window, QTabWidget *tabs, SharedState *shared,
                                   Messages *messages)
{
    ConfigurePages built;
    for (int f = 0; f < 3; ++f) {
        built.pages[f] = new ConfigurePage(ConfigurePage::Family(f), tabs);
        tabs->addTab(built.pages[f], QObject::tr("Configure"));
    }
    const QList<ConfigurePage *> pages{built.pages[0], built.pages[1], built.pages[2]};

    // The generic rows of the three pages, one row table and their editors.
    built.state = new ConfigureState(window);
    built.state->setObjectName(QStringLiteral("ConfigureState"));
    built.fields = new ProductFields(shared, pages, window);
    built.fields->setConfigureState(built.state);
    built.rowEditor = new GenericRowEditor(window, built.fields, shared, messages, window);
    for (ConfigurePage *page : pages)
        built.rowEditor->attach(page);

    // The special field editors and the interface baud controls of each page.
    ConfigureEditorContext editors;
    editors.state = built.state;
    editors.shared = shared;
    editors.messages = messages;
    for (int f = 0; f < 3; ++f)
        built.editors[f] = attachConfigureEditors(built.pages[f], editors);

    // The conflict colours of the QM6430 page and page B.
    const ColourRulesContext colours{shared, &built.fields->table()};
    built.rulesA = attachPageAColourRules(built.pages[0], colours);
    built.rulesB = attachPageBColourRules(built.pages[1], colours);

    // A decode sets the controls one after the other, and each rule runs on
    // what the page shows at that moment: a control the decode has not
    // reached yet still shows the page before (the rate list when the
    // Interface Timeout row is set, say). Once it is done, each rule runs
    // again on the values shown, in the order the decode set the controls.
    QObject::connect(built.state, &ConfigureState::decoded, built.rowEditor,
                     [rulesA = QPointer<PageAColourRules>(built.rulesA),
                      rulesB = QPointer<PageBColourRules>(built.rulesB),
                      rows = QPointer<GenericRowEditor>(built.rowEditor)](int pageIndex, const QStringList &controls) {
                         static const QString kRowBox = QStringLiteral("Generic_TextBox_");
                         for (const QString &control : controls) {
                             if (control.startsWith(kRowBox)) {
                                 bool ok = false;
                                 const int index = control.mid(kRowBox.size()).toInt(&ok);
                                 if (ok && rows)
                                     rows->runRowRules(index);
                             } else if (pageIndex == 0 && rulesA) {
                                 rulesA->runFor(control);
                             } else if (pageIndex == 1 && rulesB) {
                                 rulesB->runFor(control);
                             }
                         }
                     });

    // The baud-rate calculator of the three "Calc Baud" buttons.
    built.calcBaud = new CalcBaudLauncher(window, editorPaneShown(window, shared), *shared, *built.state, *messages);
    return built;
}

} // namespace veltrio

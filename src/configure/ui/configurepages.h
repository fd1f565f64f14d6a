#pragma once

class QTabWidget;
class QWidget;

namespace veltrio {

class CalcBaudLauncher;
class ConfigureEditors;
class ConfigurePage;
class ConfigureState;
class GenericRowEditor;
class Messages;
class PageAColourRules;
class PageBColourRules;
class ProductFields;
class SharedState;

/// The three Configure pages as the window has them, with everything that
/// works on them: the generic rows and their table, the row editors, the
/// special field editors and baud controls of each page, and the conflict
/// colours of the QM6430 page and page B. Every member is owned by the
/// window (or the tab control) it was built in.
struct ConfigurePages
{
    ConfigurePage *pages[3] = {}; ///< A (QM6430), B (QM7310 to QM8110), C (QM6490, QM5910)
    ConfigureState *state = nullptr;
    ProductFields *fields = nullptr;
    GenericRowEditor *rowEditor = nullptr;
    ConfigureEditors *editors[3] = {};
    PageAColourRules *rulesA = nullptr;
    PageBColourRules *rulesB = nullptr;
    CalcBaudLauncher *calcBaud = nullptr; ///< the "Calc Baud" buttons' calculator
};

/// Builds the three Configure pages as tabs 0 to 2 of \a tabs (which must be
/// empty) and attaches their editors and colour rules. \a window is the
/// window the editors look up shared controls in (the EEPROM pane, SSTab1).
ConfigurePages buildConfigurePages(QWidget *window, QTabWidget *tabs, SharedState *shared,
                                   Messages *messages);

} // namespace veltrio

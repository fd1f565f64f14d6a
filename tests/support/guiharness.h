#pragma once

// The three Configure pages with the handlers the program attaches to them
// (row editors, special field editors, baud controls, conflict colours) and
// the page codec, without the rest of the main window.
#include "base/products.h"
#include "base/sharedstate.h"
#include "configure/ui/bytefieldeditor.h"
#include "configure/ui/colourrulescontrols.h"
#include "configure/ui/configureeditors.h"
#include "configure/ui/configurepages.h"
#include "configure/ui/formatmenu.h"
#include "configure/ui/sysideditor.h"
#include "params/configurestate.h"
#include "params/ui/codecguiview.h"
#include "params/ui/configurepage.h"
#include "params/ui/productfields.h"
#include "support/recordingmessages.h"
#include "support/testutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

namespace veltrio::test {

struct CodecHarness
{
    RecordingMessages messages;
    SharedState state;
    QWidget window;
    QTabWidget *tabs = addTabControl(window);
    ConfigurePages built = buildConfigurePages(&window, tabs, &state, &messages);
    ConfigureState &configure = *built.state;
    ConfigurePage *(&pages)[3] = built.pages;
    ProductFields *fields = built.fields;
    ConfigureEditors *(&editors)[3] = built.editors;
    std::unique_ptr<GuiViewCodec> codec = std::make_unique<GuiViewCodec>(
        state, *fields, configure, messages, QList<ConfigurePage *>{pages[0], pages[1], pages[2]});

    /// What start-up and a product change do for the codec's sake: the
    /// product, its crystal, its rows and the special fields' forms.
    void choose(int product)
    {
        state.productIndex = product;
        if (const ProductInfo *p = productInfo(product)) {
            state.editorPageIndex = p->editorPageIndex;
            state.crystalHz = p->crystalDefault;
        }
        fields->defineProductFields();
        fields->placeSpecialFormatBoxes();
    }

    ConfigurePage *pageOf(int product) const { return pages[productInfo(product)->familyTab]; }

    template<typename T>
    T *find(const QString &name) const
    {
        T *w = window.findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    template<typename T>
    T *find(const char *name) const
    {
        return find<T>(QString::fromLatin1(name));
    }
    QString text(const char *name) const
    {
        QWidget *w = find<QWidget>(name);
        if (auto *l = qobject_cast<QLabel *>(w))
            return l->text();
        if (auto *c = qobject_cast<QComboBox *>(w))
            return c->currentText();
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return e->text();
        return QString();
    }
};

/// Records, in order, the value changes of every named control of a page:
/// the signals the controls' handlers run on.
class ChangeRecorder
{
public:
    explicit ChangeRecorder(QWidget *page, std::function<QString(const QString &)> note = {})
        : mNote(std::move(note))
    {
        for (QWidget *w : page->findChildren<QWidget *>()) {
            const QString name = w->objectName();
            if (name.isEmpty())
                continue;
            if (auto *c = qobject_cast<QCheckBox *>(w))
                QObject::connect(c, &QCheckBox::toggled, &mContext, [this, name] { record(name); });
            else if (auto *l = qobject_cast<QComboBox *>(w))
                QObject::connect(l, &QComboBox::currentIndexChanged, &mContext, [this, name] { record(name); });
            else if (auto *s = qobject_cast<QSpinBox *>(w))
                QObject::connect(s, &QSpinBox::valueChanged, &mContext, [this, name] { record(name); });
            else if (auto *e = qobject_cast<QLineEdit *>(w))
                QObject::connect(e, &QLineEdit::textChanged, &mContext, [this, name] { record(name); });
        }
        // Editable lists change their text through their own line edit.
        for (auto *l : page->findChildren<QComboBox *>()) {
            if (l->isEditable() && !l->objectName().isEmpty()) {
                const QString name = l->objectName();
                QObject::connect(l, &QComboBox::editTextChanged, &mContext, [this, name] { record(name); });
            }
        }
    }

    /// What was recorded of the controls in \a names, in order, repeats kept.
    QStringList of(const QStringList &names) const
    {
        QStringList out;
        for (const QString &n : mRecorded) {
            const QString name = n.section(QLatin1Char(' '), 0, 0);
            if (names.contains(name))
                out.append(n);
        }
        return out;
    }
    const QStringList &all() const { return mRecorded; }
    void clear() { mRecorded.clear(); }

private:
    void record(const QString &name)
    {
        const QString extra = mNote ? mNote(name) : QString();
        mRecorded.append(extra.isEmpty() ? name : name + QLatin1Char(' ') + extra);
    }

    QObject mContext;
    QStringList mRecorded;
    std::function<QString(const QString &)> mNote;
};

} // namespace veltrio::test

#pragma once

#include "base/eepromimage.h"
#include "params/codecstale.h"
#include "params/eepromviewcodec.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <array>

namespace veltrio {

class ConfigurePage;
class ConfigureState;
class Messages;
class ProductFields;
class SharedState;

/// The GUI views of the Configure pages and the EEPROM image: fills a page
/// from an image and writes a page into one, setting the controls (found by
/// object name) in the order the page's settings go, so that each control's
/// own handler runs at its step, as for a user's change.
///
/// A decode that meets a value the page cannot show at all stops there with
/// the invalid-values message; the settings it did not reach still show the
/// module before, so they are left out of every encode until the user
/// changes them or the next decode runs. The same holds for every setting of
/// a page that no decode has filled yet. An encode works on a copy and
/// stores everything or nothing.
class GuiViewCodec : public QObject, public EepromViewCodec
{
    Q_OBJECT
public:
    GuiViewCodec(SharedState &state, ProductFields &fields, ConfigureState &configure, Messages &messages,
                 const QList<ConfigurePage *> &pages, QObject *parent = nullptr);

    /// Page A (QM6430) from \a image.
    void decodeGuiViewA(const EepromImage &image);
    /// Page B or C of the selected product from \a image; nothing for
    /// another product.
    void decodeGuiViewBC(const EepromImage &image);

    /// Page A into \a image. False, with the setting's name in \a field and
    /// \a image untouched, when a control holds nothing that can be stored.
    bool encodeGuiViewA(EepromImage *image, QString *field = nullptr);
    /// Page B or C of the selected product into \a image, as encodeGuiViewA.
    bool encodeGuiViewBC(EepromImage *image, QString *field = nullptr);

    /// Every feature check box of the selected product's page ticked and
    /// cleared again, one after the other, so each one's handler has run.
    void resetFeatureChecks() override;

    /// The page of the selected product's family.
    void decode(const EepromImage &image) override;
    bool encode(EepromImage *image, QString *field) override;

    /// The settings (by their controls' names) that a stopped decode left
    /// showing the module before; empty after a complete one.
    QStringList staleFields(int pageIndex) const;

private:
    ConfigurePage *page(int pageIndex) const;
    void decodeInto(int pageIndex, int product, const EepromImage &image);
    bool encodeFrom(int pageIndex, int product, EepromImage *image, QString *field);
    void apply(ConfigurePage *page, const codec::Step &step);
    void setBoxText(QWidget *box, const QString &text);

    SharedState &mState;
    ProductFields &mFields;
    ConfigureState &mConfigure;
    Messages &mMessages;
    std::array<QPointer<ConfigurePage>, 3> mPages;
    std::array<codec::StaleFields, 3> mStale;
};

/// What the encodes read of a page: every named check box, list, up-down
/// and text box under \a page.
codec::ViewState readViewState(const QWidget *page);

} // namespace veltrio

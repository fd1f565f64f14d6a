#pragma once

#include <QString>

namespace veltrio {

class EepromImage;
class Messages;
struct RadioJob;

/// What Read Radio and Write Radio need of the Configure page: its GUI view
/// (through the page codecs) and its EEPROM editor pane. The window's
/// controller stands behind it; the image is the shared working image.
class RadioPageView
{
public:
    virtual ~RadioPageView() = default;

    /// True while the pane holds no image (before the first read or load).
    virtual bool paneEmpty() const = 0;
    /// True while the page shows its EEPROM Editor View.
    virtual bool editorViewShown() const = 0;
    /// The pane's selected byte.
    virtual int selectedAddress() const = 0;

    /// Fills the GUI view of the selected product from \a image.
    virtual void decodeGuiView(const EepromImage &image) = 0;
    /// Writes the GUI view into \a image; false with the field's name when a
    /// field holds nothing that can be stored.
    virtual bool encodeGuiView(EepromImage *image, QString *field) = 0;
    /// Shows the EEPROM Editor View without encoding the GUI view into the
    /// image (after a read of a static or extra area).
    virtual void showEditorViewKeepingImage() = 0;
    /// Renders the working image into the pane.
    virtual void buildEditorPane() = 0;
    virtual void selectEditorByte(int address) = 0;
    virtual void focusPane() = 0;
    /// Takes the pane into the working image (see the editor's protection rule).
    virtual bool parseEditorToImage(bool force) = 0;
};

namespace readradio {
inline constexpr const char *kReadSuccessful = "Read successful.";
/// Shown instead when the product was changed while the module was read.
inline constexpr const char *kProductChanged
    = "The product was changed while the radio was being read.  Read Radio again.";
} // namespace readradio

/// Read Radio: reads the memory area that the product, the area option and
/// "Remote Rd/Wr" choose into the working image, shows it in the GUI view
/// (EE) or the EEPROM Editor View (static and extra areas), rebuilds the
/// pane and says "Read successful.", or reports why it failed. A failed read
/// leaves the image and the page as they were. RTS is lowered at the end in
/// every case. Nothing is read or said for a product and area without a
/// read procedure. True only when the image was read and shown.
bool readRadio(RadioJob &job, RadioPageView &page, Messages &messages);

} // namespace veltrio

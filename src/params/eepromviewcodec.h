#pragma once

#include <QString>

namespace veltrio {

class EepromImage;

/// What the EEPROM editor needs of the Configure page's GUI view: fill it
/// from an image, write it into one, and reset its feature check boxes. The
/// page codecs stand behind it (page A for the QM6430, pages B and C for the
/// other products); tests give a fake.
class EepromViewCodec
{
public:
    virtual ~EepromViewCodec() = default;

    /// Clears the feature check boxes so that the first decode into a still
    /// empty page runs every box's handler.
    virtual void resetFeatureChecks() = 0;

    /// Fills the GUI view of the selected product from \a image. Reports the
    /// values it cannot show itself.
    virtual void decode(const EepromImage &image) = 0;

    /// Writes the GUI view of the selected product into \a image. On failure
    /// returns false with the caption of the field that could not be stored in
    /// \a field; \a image may then be half written, so callers pass a copy.
    virtual bool encode(EepromImage *image, QString *field) = 0;
};

/// A GUI view with nothing on it: decodes nothing and encodes nothing.
class NoViewCodec : public EepromViewCodec
{
public:
    void resetFeatureChecks() override {}
    void decode(const EepromImage &) override {}
    bool encode(EepromImage *, QString *) override { return true; }
};

} // namespace veltrio

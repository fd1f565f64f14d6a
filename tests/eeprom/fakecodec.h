#pragma once

#include "base/eepromimage.h"
#include "params/eepromviewcodec.h"

#include <QList>
#include <QString>

namespace veltrio::test {

/// A GUI view of one field: "Channel" at address 40h. Records what it is
/// asked to do; can be told to refuse the encode.
class FakeViewCodec : public EepromViewCodec
{
public:
    void resetFeatureChecks() override { ++resets; }
    void decode(const EepromImage &image) override
    {
        decoded.append(image);
        channel = image.byte(0x40);
    }
    bool encode(EepromImage *image, QString *field) override
    {
        ++encodes;
        if (!failField.isEmpty()) {
            image->setByte(0x41, 0x99); // half written: the caller must not keep it
            *field = failField;
            return false;
        }
        image->setByte(0x40, channel);
        return true;
    }

    int resets = 0;
    int encodes = 0;
    QList<EepromImage> decoded;
    quint8 channel = 0;  ///< the field's value
    QString failField;   ///< set: the encode fails naming this field
};

} // namespace veltrio::test

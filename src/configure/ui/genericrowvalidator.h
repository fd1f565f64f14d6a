#pragma once

#include <QValidator>

namespace veltrio {

class ParamTable;

/// Lets into a generic row's value box only the digits of the row's
/// current format: hexadecimal digits (lower case made upper case) or
/// decimal digits. Typed and pasted text are checked alike; a row of any
/// other format takes everything.
class GenericRowValidator : public QValidator
{
    Q_OBJECT
public:
    GenericRowValidator(const ParamTable *table, int address, QObject *parent = nullptr)
        : QValidator(parent), mTable(table), mAddress(address) {}

    State validate(QString &input, int &pos) const override;

private:
    const ParamTable *mTable;
    int mAddress;
};

} // namespace veltrio

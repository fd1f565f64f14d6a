#pragma once

#include <QWidget>

namespace veltrio {

/// The Configure page of one product family: A (QM6430), B (QM7310 to
/// QM8110) or C (QM6490, QM5910).
class ConfigurePage : public QWidget
{
    Q_OBJECT
public:
    enum class Family { A, B, C };
    ConfigurePage(Family family, QWidget *parent = nullptr);

    Family family() const { return mFamily; }

private:
    Family mFamily;
};

} // namespace veltrio

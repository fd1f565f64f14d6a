#pragma once

// A range test's view for a benchmark: the options it is given, and nothing
// shown. A benchmark overrides what it counts.

#include "testpages/rangetestview.h"

namespace veltrio::bench {

class QuietRangeView : public RangeTestView
{
public:
    RangeOptions opts;

    RangeOptions options() const override { return opts; }
    QByteArray generatedData(int) const override { return {}; }
    void setRxTimeoutText(const QString &) override {}
    void showReceivedView() override {}
    void addRecord(int, const RangeRecord &) override {}
    void capPanes() override {}
    void clearPanes() override {}
    void setStatistic(Statistic, const QString &) override {}
    void setErrorBarWidth(int) override {}
    int errorBarRange() const override { return 100; }
    void setActivity(const QString &) override {}
};

} // namespace veltrio::bench

#pragma once

#include "testpages/rangetestview.h"

#include <functional>

class QTextEdit;

namespace veltrio {

class RangeTestPage;

/// The Range Test page as the engine sees it: the options its controls
/// hold, its receive panes (records go on top; a pane is cut back once it
/// holds 10,000 lines or too many characters) and its result labels.
class RangePaneView : public RangeTestView
{
public:
    /// A pane is cut back at this many lines, or characters.
    static constexpr int kMaxLines = 10000;
    static constexpr int kMaxCharacters = 2000000;

    explicit RangePaneView(RangeTestPage *page) : mPage(page) {}

    RangeOptions options() const override;
    QByteArray generatedData(int port) const override;
    void setRxTimeoutText(const QString &text) override;
    void showReceivedView() override;
    void addRecord(int port, const RangeRecord &record) override;
    void capPanes() override;
    void clearPanes() override;
    void setStatistic(Statistic which, const QString &text) override;
    void setErrorBarWidth(int width) override;
    int errorBarRange() const override;
    void setActivity(const QString &text) override;

    /// Writes the lower status bar's activity panel.
    std::function<void(const QString &)> activity;

    /// Cuts \a pane back when it holds too much: from the first line break
    /// past its middle to its end goes, and a notice in green closes it.
    static void capPane(QTextEdit *pane);

private:
    RangeTestPage *mPage;
};

} // namespace veltrio

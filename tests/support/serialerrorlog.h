#pragma once

// Every error a serial port of the program raises while this lives, but
// the one a device without modem lines (a pseudo-terminal) answers a
// modem-line call with, which the link expects: the serial link logs each
// error of its port (veltrio.links.serial, debug level), and this keeps
// those lines.
#include <QLoggingCategory>
#include <QMessageLogContext>
#include <QStringList>

#include <cstring>

namespace veltrio::test {

class SerialErrorLog
{
public:
    SerialErrorLog()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("veltrio.links.serial.debug=true"));
        previous() = qInstallMessageHandler(&SerialErrorLog::handle);
    }
    ~SerialErrorLog()
    {
        qInstallMessageHandler(previous());
        QLoggingCategory::setFilterRules(QString());
    }
    SerialErrorLog(const SerialErrorLog &) = delete;
    SerialErrorLog &operator=(const SerialErrorLog &) = delete;

    /// The errors logged so far, one line each, and forgets them.
    static QStringList take()
    {
        QStringList out;
        out.swap(lines());
        return out;
    }

private:
    static QStringList &lines()
    {
        static QStringList all;
        return all;
    }
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (context.category && std::strcmp(context.category, "veltrio.links.serial") == 0) {
            if (!message.contains(QLatin1String("UnsupportedOperationError")))
                lines() << message;
        }
        else if (previous())
            previous()(type, context, message);
    }
};

} // namespace veltrio::test

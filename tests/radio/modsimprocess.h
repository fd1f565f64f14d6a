#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace veltrio::test {

/// The module simulator run as its own process for one test: started with
/// the given options, its announced TCP ports and pty paths read from its
/// first lines, ended when the test ends.
class ModsimProcess
{
public:
    explicit ModsimProcess(const QStringList &args)
    {
        mProcess.setProgram(QStringLiteral(VELTRIO_MODSIM_PATH));
        mProcess.setArguments(args);
        mProcess.setProcessChannelMode(QProcess::SeparateChannels);
        mProcess.start();
        if (!mProcess.waitForStarted(5000)) {
            ADD_FAILURE() << "modsim did not start";
            return;
        }
        static const QRegularExpression tcp(QStringLiteral("^m(\\d) listening on 127\\.0\\.0\\.1:(\\d+)$"));
        static const QRegularExpression pty(QStringLiteral("^m(\\d) pty (\\S+)$"));
        QByteArray out;
        while (!out.contains("ready\n")) {
            if (!mProcess.waitForReadyRead(5000)) {
                ADD_FAILURE() << "modsim said nothing: " << mProcess.readAllStandardError().constData();
                return;
            }
            out += mProcess.readAllStandardOutput();
        }
        for (const QString &line : QString::fromLatin1(out).split(QLatin1Char('\n'))) {
            if (const auto m = tcp.match(line); m.hasMatch())
                mPort[m.captured(1).toInt() - 1] = m.captured(2).toUShort();
            else if (const auto p = pty.match(line); p.hasMatch())
                mPty[p.captured(1).toInt() - 1] = p.captured(2);
        }
        mReady = true;
    }

    ~ModsimProcess()
    {
        if (mProcess.state() != QProcess::NotRunning) {
            mProcess.write("quit\n");
            if (!mProcess.waitForFinished(2000)) {
                mProcess.kill();
                mProcess.waitForFinished(2000);
            }
        }
    }

    bool ready() const { return mReady; }
    quint16 port(int module = 0) const { return mPort[module]; }
    QString pty(int module = 0) const { return mPty[module]; }

    /// The EEPROM of \a module (0 or 1) as the simulator holds it now.
    QByteArray eeprom(int module = 0)
    {
        const QByteArray line = ask(QStringLiteral("dump %1").arg(module + 1));
        const qsizetype at = line.indexOf(' ', 3);
        return QByteArray::fromHex(line.mid(at + 1).trimmed().replace(' ', ""));
    }

    /// The version byte of \a module (0 or 1), or -1 when modsim did not say.
    int version(int module = 0)
    {
        const QList<QByteArray> words = ask(QStringLiteral("version %1").arg(module + 1)).trimmed().split(' ');
        bool ok = false;
        const int value = words.size() == 3 ? words[2].toInt(&ok) : -1;
        return ok ? value : -1;
    }

private:
    /// Sends \a command on modsim's standard input and returns the line it answers.
    QByteArray ask(const QString &command)
    {
        mProcess.readAllStandardOutput();
        mProcess.write(command.toLatin1() + '\n');
        QByteArray line;
        while (!line.endsWith('\n') && mProcess.waitForReadyRead(3000))
            line += mProcess.readAllStandardOutput();
        return line;
    }

    QProcess mProcess;
    bool mReady = false;
    quint16 mPort[2] = {0, 0};
    QString mPty[2];
};

} // namespace veltrio::test

// modsim: plays one or two radio modules on TCP or a pseudo-terminal.
#include "engine/hextext.h"
#include "engine/simconfig.h"
#include "engine/simulator.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    // The program name is dropped, so only the options reach the checks and the parser.
    QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << modsim::usageText();
        return 0;
    }
    modsim::SimConfig config;
    QString error;
    if (!modsim::parseArguments(args, &config, &error)) {
        err << "modsim: " << error << "\n";
        // A bad argument exits with 2; a failure to start exits with 1 below.
        return 2;
    }
    // Without a front-end, the first module is served on a free TCP port.
    if (config.modules[0].front == modsim::ModuleSetup::Front::None)
        config.modules[0].front = modsim::ModuleSetup::Front::Tcp;

    modsim::Simulator sim(config);
    if (!sim.start(&error)) {
        err << "modsim: " << error << "\n";
        return 1;
    }
    for (const QString &line : sim.announcements())
        out << line << "\n";
    // Qt::endl flushes, so a program reading through a pipe sees "ready" only after every
    // announcement.
    out << "ready" << Qt::endl;

    // A few commands on standard input: "dump N [area]", "version N", "quit".
    QSocketNotifier stdinNotifier(STDIN_FILENO, QSocketNotifier::Read);
    // Holds a partial line between reads, because one read can end in the middle of a line.
    QByteArray pending;
    QObject::connect(&stdinNotifier, &QSocketNotifier::activated, &app, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        // On end of input the notifier would keep firing, so it is turned off here.
        if (n <= 0) {
            stdinNotifier.setEnabled(false); // closed input leaves the simulator running
            return;
        }
        pending.append(buf, int(n));
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            // trimmed also removes a trailing CR, so lines ending in CRLF work.
            const QString line = QString::fromLatin1(pending.left(nl)).trimmed();
            pending.remove(0, nl + 1);
            if (line == QLatin1String("quit")) {
                app.quit();
            } else if (line.startsWith(QLatin1String("dump")) || line.startsWith(QLatin1String("version"))) {
                // "dump N [ee|static1|static2|extra]", "version N"
                const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                // Modules are numbered from 1 on the command line but from 0 for module(); a
                // missing or non-numeric number gives -1.
                const int i = words.value(1).toInt() - 1;
                // Any area name other than static1, static2 or extra shows ee, but the output line
                // repeats the name that was typed.
                const QString area = words.value(2, QStringLiteral("ee"));
                modsim::Module *m = sim.module(i);
                if (!m) {
                    out << "no module " << (i + 1) << Qt::endl;
                } else if (words[0] == QLatin1String("version")) {
                    out << "version " << (i + 1) << " " << m->memory().version << Qt::endl;
                } else {
                    const modsim::ModuleMemory &mem = m->memory();
                    const QByteArray bytes = area == QLatin1String("static1")   ? mem.static1
                                             : area == QLatin1String("static2") ? mem.static2
                                             : area == QLatin1String("extra")   ? mem.extra
                                                                                : mem.ee;
                    out << area << " " << (i + 1) << " " << modsim::hexText(bytes) << Qt::endl;
                }
            } else if (!line.isEmpty()) {
                out << "unknown command: " << line << Qt::endl;
            }
        }
    });
    return app.exec();
}

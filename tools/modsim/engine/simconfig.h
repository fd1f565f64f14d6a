#pragma once

#include "engine/faults.h"
#include "engine/module.h"
#include "engine/modulememory.h"
#include "engine/productdef.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace modsim {

/// How one simulated module is set up.
struct ModuleSetup
{
    enum class Front { None, Tcp, Pty };

    const ProductDef *product = nullptr;
    ModuleMemory memory;
    Faults faults;
    Module::Switch programSwitch = Module::Switch::Program;
    Front front = Front::None;
    quint16 tcpPort = 0;
    QString saveEe; ///< the EEPROM is saved here after every change
};

/// The whole simulator: one or two modules and what they share.
struct SimConfig
{
    QList<ModuleSetup> modules;
    bool echo = false;  ///< the far end sends back what it hears
    int resyncMs = 500; ///< incomplete input older than this is dropped
    QString logPath;    ///< "-" for standard error; empty: no log
};

/// Reads the command line (without the program name). Returns false with a
/// message in \a error on a bad option or an unreadable file.
bool parseArguments(const QStringList &args, SimConfig *config, QString *error);

/// The options, for --help and the README.
QString usageText();

} // namespace modsim

/*
 * Turns the command line into a SimConfig. parseArguments() makes one pass that sorts each option
 * into shared settings or into the raw option set of module 1 or module 2. It then calls
 * buildModule() once per module to check values, load files and fill a ModuleSetup. Module 2
 * inherits module 1's product when it names none. The result is stored in the caller's config only
 * when every step succeeds.
 */
#include "engine/simconfig.h"

#include "engine/eefile.h"
#include "engine/factoryimage.h"
#include "engine/hextext.h"

#include <QHash>

namespace modsim {

namespace {

// Printed by usageText(); its option names must match the two lists below and the shared options
// in parseArguments().
const char kUsage[] = R"(modsim: plays one or two radio modules for the configuration utility.

Module options (prefix with "second-" for the second module, e.g. --second-ee):
  --product NAME       QM7310 QM7380 QM6410 QM8150 QM8110 QM6430 QM6490 QM5910 (or 1..8)
  --tcp PORT           serve the module on 127.0.0.1:PORT (0: a free port, printed)
  --pty                serve the module on a pseudo-terminal (its path is printed)
  --ee FILE            EEPROM image (.ee: one hex byte per line, 256 lines)
  --image factory|pattern
                       without --ee: the product's factory settings (default), or a
                       recognisable pattern whose settings are mostly out of range
  --static1 FILE       static area 1 (256 lines)        --static2 FILE   static area 2
  --extra FILE         extra area (128 lines)
  --save-ee FILE       save the EEPROM here after every change
  --address HEX        six address bytes, e.g. "00 A8 3C 0F 0F 0F"
  --switch program|normal
                       Program/Normal switch: configuration commands, or data on the air
  --silent             never answer
  --slow BAUD          pace replies as a serial line of BAUD would carry them
  --garble SET         garble the last byte of the replies to these exchanges
  --late MS            answer MS late (--late-at SET: only these exchanges)
  --fail-at SET        lose these exchanges (not acted on, not answered)
  --write-protect      writes are answered but change nothing

Shared options:
  --second-module      add a second module (same product unless --second-product)
  --echo               the far end sends back what it hears over the air
  --resync-ms MS       incomplete input older than MS is dropped (default 500)
  --log FILE|-         write a readable log of what was received and answered

SET is a list of exchange numbers counted from 1: "3", "2,5", "4-6", "7-", "all".
Standard input takes "dump N [ee|static1|static2|extra]", "version N" and "quit".
)";

// Options that take the next argument as their value, named without "--" and without the "second-"
// prefix.
const QStringList kModuleValueOptions = {
    QStringLiteral("product"), QStringLiteral("tcp"), QStringLiteral("ee"), QStringLiteral("static1"),
    QStringLiteral("static2"), QStringLiteral("extra"), QStringLiteral("save-ee"),
    QStringLiteral("address"), QStringLiteral("switch"), QStringLiteral("slow"),
    QStringLiteral("garble"), QStringLiteral("late"), QStringLiteral("late-at"),
    QStringLiteral("fail-at"), QStringLiteral("image")};
// Options without a value; their presence alone switches them on.
const QStringList kModuleFlagOptions = {QStringLiteral("pty"), QStringLiteral("silent"),
                                        QStringLiteral("write-protect")};

// One module's options as given, before any checks: values by option name, plus the flags that
// were named.
struct Raw
{
    QHash<QString, QString> values;
    QStringList flags;
};

// An empty path leaves the area as it is, so an area without its option keeps the image built
// before it.
bool loadArea(const QString &path, int size, QByteArray *area, QString *error)
{
    return path.isEmpty() || loadEeFile(path, size, area, error);
}

// An absent option leaves *out unchanged and succeeds. A value must parse as an int and be at
// least min, so "--slow 0" fails because its minimum is 1.
bool intOption(const Raw &raw, const QString &name, int min, int *out, QString *error)
{
    if (!raw.values.contains(name))
        return true;
    bool ok = false;
    const int v = raw.values.value(name).toInt(&ok);
    if (!ok || v < min) {
        *error = QStringLiteral("--%1: not a number of %2 or more").arg(name).arg(min);
        return false;
    }
    *out = v;
    return true;
}

// An absent option leaves *out unchanged; a present one must parse as an ExchangeSet.
bool setOption(const Raw &raw, const QString &name, ExchangeSet *out, QString *error)
{
    if (!raw.values.contains(name))
        return true;
    if (!ExchangeSet::parse(raw.values.value(name), out)) {
        *error = QStringLiteral("--%1: not a set of exchanges").arg(name);
        return false;
    }
    return true;
}

// Fills one ModuleSetup in a fixed order: product, address, base image, area files, the address
// again, then switch, front-end and faults. Each later step overrides what an earlier one wrote.
// Stops with an error at the first bad value.
bool buildModule(const Raw &raw, const ProductDef *fallbackProduct, int index, ModuleSetup *m,
                 QString *error)
{
    // With no --product, module 2 takes module 1's product; module 1 gets nullptr and fails below.
    m->product = fallbackProduct;
    if (raw.values.contains(QStringLiteral("product")))
        m->product = findProduct(raw.values.value(QStringLiteral("product")));
    if (!m->product) {
        *error = QStringLiteral("module %1: unknown or missing --product").arg(index);
        return false;
    }
    // Defaults differ per module, so two modules never share an address unless one is given for
    // both.
    QByteArray address = bytesFromHex(index == 1 ? QStringLiteral("00 A8 3C 00 00 01")
                                                 : QStringLiteral("00 A8 3C 0F 0F 0F"));
    if (raw.values.contains(QStringLiteral("address"))) {
        address = bytesFromHex(raw.values.value(QStringLiteral("address")));
        // bytesFromHex must yield exactly six bytes, so "00 A8 3C" is rejected.
        if (address.size() != 6) {
            *error = QStringLiteral("--address: six hex bytes expected");
            return false;
        }
    }
    // The pattern fills every area first. "factory" then replaces only the EEPROM, so the static
    // and extra areas keep the pattern.
    m->memory = ModuleMemory::pattern(m->product->addressAt, address);
    // Compared in lower case, so "Factory" and "PATTERN" are accepted too.
    const QString image = raw.values.value(QStringLiteral("image"), QStringLiteral("factory")).toLower();
    if (image == QLatin1String("factory")) {
        m->memory.ee = factoryImage(*m->product, address);
    } else if (image != QLatin1String("pattern")) {
        *error = QStringLiteral("--image: factory or pattern");
        return false;
    }
    // Files override the image area by area. The chain stops at the first file that fails to load,
    // and that load leaves its message in error.
    if (!loadArea(raw.values.value(QStringLiteral("ee")), ModuleMemory::kEeSize, &m->memory.ee, error)
        || !loadArea(raw.values.value(QStringLiteral("static1")), ModuleMemory::kStaticSize,
                     &m->memory.static1, error)
        || !loadArea(raw.values.value(QStringLiteral("static2")), ModuleMemory::kStaticSize,
                     &m->memory.static2, error)
        || !loadArea(raw.values.value(QStringLiteral("extra")), ModuleMemory::kExtraSize,
                     &m->memory.extra, error))
        return false;
    // An address given on the command line wins over the image's.
    if (raw.values.contains(QStringLiteral("address")))
        m->memory.ee.replace(m->product->addressAt, 6, address);

    // May stay empty, which means the EEPROM is never saved.
    m->saveEe = raw.values.value(QStringLiteral("save-ee"));
    if (raw.values.contains(QStringLiteral("switch"))) {
        const QString s = raw.values.value(QStringLiteral("switch")).toLower();
        // Without --switch the setup keeps its default, Program.
        if (s == QLatin1String("program"))
            m->programSwitch = Module::Switch::Program;
        else if (s == QLatin1String("normal"))
            m->programSwitch = Module::Switch::Normal;
        else {
            *error = QStringLiteral("--switch: program or normal");
            return false;
        }
    }
    if (raw.values.contains(QStringLiteral("tcp"))) {
        int port = 0;
        // Port 0 passes, since the minimum is 0, and asks for a free port.
        if (!intOption(raw, QStringLiteral("tcp"), 0, &port, error))
            return false;
        // intOption has no upper bound, so 65536 is rejected here before the cast to quint16 would
        // wrap it.
        if (port > 65535) {
            *error = QStringLiteral("--tcp: port out of range");
            return false;
        }
        m->front = ModuleSetup::Front::Tcp;
        m->tcpPort = quint16(port);
    }
    // Checked after --tcp, so naming both is an error whatever their order on the command line.
    if (raw.flags.contains(QStringLiteral("pty"))) {
        if (m->front == ModuleSetup::Front::Tcp) {
            *error = QStringLiteral("module %1: --tcp or --pty, not both").arg(index);
            return false;
        }
        m->front = ModuleSetup::Front::Pty;
    }
    Faults &f = m->faults;
    f.silent = raw.flags.contains(QStringLiteral("silent"));
    f.writeProtected = raw.flags.contains(QStringLiteral("write-protect"));
    // The fault options are read in order, and the first bad one ends the chain with its message.
    return intOption(raw, QStringLiteral("slow"), 1, &f.slowBaud, error)
           && intOption(raw, QStringLiteral("late"), 0, &f.lateMs, error)
           && setOption(raw, QStringLiteral("late-at"), &f.lateAt, error)
           && setOption(raw, QStringLiteral("garble"), &f.garble, error)
           && setOption(raw, QStringLiteral("fail-at"), &f.failAt, error);
}

} // namespace

QString usageText()
{
    return QString::fromLatin1(kUsage);
}

// Works on a local SimConfig, so config is only written when everything succeeds.
bool parseArguments(const QStringList &args, SimConfig *config, QString *error)
{
    // Index 0 collects the plain options and index 1 the "second-" ones.
    Raw raw[2];
    bool second = false;
    SimConfig cfg;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (!a.startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("unexpected argument: %1").arg(a);
            return false;
        }
        QString name = a.mid(2);
        // Only switches the second module on; its options may still be given with "second-".
        if (name == QLatin1String("second-module")) {
            second = true;
            continue;
        }
        if (name == QLatin1String("echo")) {
            cfg.echo = true;
            continue;
        }
        // These two shared options take a value; --resync-ms must be a whole number of 1 or more.
        if (name == QLatin1String("resync-ms") || name == QLatin1String("log")) {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("%1 needs a value").arg(a);
                return false;
            }
            const QString v = args[++i];
            if (name == QLatin1String("log")) {
                cfg.logPath = v;
            } else {
                bool ok = false;
                cfg.resyncMs = v.toInt(&ok);
                if (!ok || cfg.resyncMs < 1) {
                    *error = QStringLiteral("--resync-ms: a number of 1 or more");
                    return false;
                }
            }
            continue;
        }
        int which = 0;
        // Strips the seven characters of "second-". Any second-module option also creates the
        // second module, so --second-module is optional.
        if (name.startsWith(QLatin1String("second-"))) {
            which = 1;
            second = true;
            name = name.mid(7);
        }
        if (kModuleFlagOptions.contains(name)) {
            // A repeated flag is simply appended again, and presence is all that is checked later.
            raw[which].flags.append(name);
        } else if (kModuleValueOptions.contains(name)) {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("%1 needs a value").arg(a);
                return false;
            }
            // QHash::insert replaces an earlier value, so for a repeated option the last one wins.
            raw[which].values.insert(name, args[++i]);
        } else {
            *error = QStringLiteral("unknown option: %1").arg(a);
            return false;
        }
    }
    ModuleSetup first;
    // No fallback product is passed, so module 1 must name its own --product.
    if (!buildModule(raw[0], nullptr, 1, &first, error))
        return false;
    cfg.modules.append(first);
    if (second) {
        ModuleSetup other;
        // Module 1's product is the fallback, and index 2 picks module 2's default address.
        if (!buildModule(raw[1], first.product, 2, &other, error))
            return false;
        cfg.modules.append(other);
    }
    *config = cfg;
    return true;
}

} // namespace modsim

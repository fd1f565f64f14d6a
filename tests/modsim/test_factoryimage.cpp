// The simulator's factory images, held against the program's own row table
// and page decoder: a module fresh from the factory reads without a
// complaint, and a bad image comes only when asked for.
#include "base/eepromimage.h"
#include "base/products.h"
#include "engine/simconfig.h"
#include "params/codecdecode.h"
#include "params/paramtable.h"
#include "support/guiharness.h"

#include <gtest/gtest.h>

using namespace veltrio;

namespace {

modsim::SimConfig configFor(int product, const QString &more = QString())
{
    modsim::SimConfig cfg;
    QString error;
    QStringList args{QStringLiteral("--product"), QString::number(product)};
    if (!more.isEmpty())
        args += more.split(QLatin1Char(' '));
    // The check is an expectation rather than an assertion because the helper must return a value,
    // so a parse failure is reported and the test goes on with whatever parseArguments left in the
    // config.
    EXPECT_TRUE(modsim::parseArguments(args, &cfg, &error)) << error.toStdString();
    return cfg;
}

// Wraps raw EEPROM bytes as an image starting at offset 0 and sets its has-image flag along with
// the bytes.
EepromImage imageOf(const QByteArray &ee)
{
    EepromImage image;
    image.setBytes(0, ee);
    image.setHasImage(true);
    return image;
}

// Keys each of the product's row specs by its address, so a row spec met later at the same address
// replaces the earlier one.
ParamTable tableOf(int product)
{
    ParamTable table;
    for (const RowSpec &row : productRows(product))
        table[row.address] = row.fieldDef();
    return table;
}

/// The messages a decode of \a ee into \a product's page would show.
QStringList decodeMessages(int product, const QByteArray &ee, bool *complete)
{
    // Decodes against the product's row table rather than a real page, so only the codec's own
    // steps are seen, with no widget handlers involved.
    const codec::DecodeResult result = codec::decodeGuiView(product, imageOf(ee), tableOf(product), {});
    QStringList messages;
    // Only Message steps are kept; steps of any other kind are dropped, so an empty list means the
    // decode raised no complaint.
    for (const codec::Step &s : result.steps) {
        if (s.kind == codec::Step::Message)
            messages << s.text;
    }
    *complete = result.complete;
    return messages;
}

} // namespace

// For each product from QM7310 to QM5910, with a second module enabled, each row's stored value
// must lie within the row's min..max. The decode must also finish with no message and be complete.
TEST(FactoryImage, EveryRowOfEveryProductInItsRange)
{
    for (int product = QM7310; product <= QM5910; ++product) {
        const modsim::SimConfig cfg = configFor(product, QStringLiteral("--second-module"));
        for (const modsim::ModuleSetup &m : cfg.modules) {
            const EepromImage image = imageOf(m.memory.ee);
            for (const RowSpec &row : productRows(product)) {
                // Two-byte rows are read with word() and all other rows with byte(), so a wide
                // field is checked as one value rather than as two bytes.
                const int value = row.size == 2 ? image.word(row.address) : image.byte(row.address);
                EXPECT_GE(value, row.min) << productInfo(product)->listText << " " << row.longName;
                EXPECT_LE(value, row.max) << productInfo(product)->listText << " " << row.longName;
            }
            bool complete = false;
            EXPECT_EQ(decodeMessages(product, m.memory.ee, &complete), QStringList())
                << productInfo(product)->listText;
            EXPECT_TRUE(complete) << productInfo(product)->listText;
        }
        // Each module keeps its own address where the product keeps it.
        const int at = product == QM6430 ? 0x28 : 0x80;
        EXPECT_EQ(cfg.modules[0].memory.ee.mid(at, 6), QByteArray("\x00\xA8\x3C\x00\x00\x01", 6));
        // The two modules share the first three address bytes and differ in the last three, so
        // each simulated module has its own address.
        EXPECT_EQ(cfg.modules[1].memory.ee.mid(at, 6), QByteArray("\x00\xA8\x3C\x0F\x0F\x0F", 6));
    }
}

TEST(FactoryImage, ReadIntoItsPageWithoutAConflict)
{
    // Decoded into the real page, with its handlers and colour rules: no
    // message, and no setting marked red as conflicting with another.
    for (int product = QM7310; product <= QM5910; ++product) {
        // Unlike decodeMessages, this decodes through the real page with its handlers, so colour
        // rules and messages raised by widgets are caught too.
        test::CodecHarness h;
        h.choose(product);
        const modsim::SimConfig cfg = configFor(product);
        h.codec->decode(imageOf(cfg.modules[0].memory.ee));
        EXPECT_TRUE(h.messages.texts.isEmpty()) << productInfo(product)->listText << ": "
                                                << h.messages.texts.join(QLatin1Char('|')).toStdString();
        for (QWidget *w : h.pageOf(product)->findChildren<QWidget *>()) {
            // Hidden or unnamed widgets are skipped, so only settings the user can see and name
            // are checked.
            if (w->isHidden() || w->objectName().isEmpty())
                continue;
            // Pure red window text is how a setting is marked as conflicting, so any visible named
            // widget drawn in it fails the test.
            EXPECT_NE(w->palette().color(QPalette::WindowText), QColor(255, 0, 0))
                << productInfo(product)->listText << " " << w->objectName().toStdString();
        }
    }
}

TEST(FactoryImage, PatternImageOnlyOnRequest)
{
    const modsim::SimConfig cfg = configFor(QM7380, QStringLiteral("--image pattern"));
    bool complete = true;
    // The flag starts true, but only the messages matter here: the pattern image must not decode
    // cleanly.
    EXPECT_FALSE(decodeMessages(QM7380, cfg.modules[0].memory.ee, &complete).isEmpty());
    // The pattern writes byte n as n*7+3, so offset 0x10 holds 16*7+3 = 115 (0x73), truncated to
    // eight bits by the quint8 casts.
    EXPECT_EQ(quint8(cfg.modules[0].memory.ee[0x10]), quint8(0x10 * 7 + 3));

    modsim::SimConfig bad;
    QString error;
    // The product is given by name here, not by number, and the unknown image kind "shiny" must
    // make parsing fail with a non-empty error.
    EXPECT_FALSE(modsim::parseArguments({QStringLiteral("--product"), QStringLiteral("QM7310"),
                                         QStringLiteral("--image"), QStringLiteral("shiny")},
                                        &bad, &error));
    EXPECT_FALSE(error.isEmpty());
}

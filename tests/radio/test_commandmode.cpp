// Command-mode and configuration-mode entry and exit per product family,
// and the status codes they leave.
#include "support/fakeradiolink.h"

#include "base/products.h"
#include "base/sharedstate.h"
#include "radio/commandmode.h"
#include "radio/transaction.h"

#include <gtest/gtest.h>

using namespace veltrio;
using veltrio::test::FakeRadioLink;

namespace {

struct Fixture
{
    // The members are built in declaration order, so state and link exist before t takes their
    // addresses. The product index is set only after t is built.
    explicit Fixture(int product) : t(&link, &state, 100) { state.productIndex = product; }
    SharedState state;
    FakeRadioLink link;
    RadioTransaction t;
};

// The byte 0xCC and the letters are written as two adjacent literals. In one literal the hex
// escape would run on into the following C characters.
const QByteArray kCcCom("\xCC" "COM");
const QByteArray kCcAto("\xCC" "ATO\r");
const QByteArray kCcDat("\xCC" "DAT");

} // namespace

TEST(CommandMode, EntryAndExitPerProduct)
{
    struct Case
    {
        int product;
        QByteArray enterRequest, enterReply, exitRequest, exitReply;
    };
    // The first five products answer entry with CC COM and exit with CC DAT. QM6430 answers both
    // with OK and a carriage return. All of them enter with AT+++.
    const Case cases[] = {
        {QM7310, "AT+++\r", kCcCom, kCcAto, kCcDat}, {QM7380, "AT+++\r", kCcCom, kCcAto, kCcDat},
        {QM6410, "AT+++\r", kCcCom, kCcAto, kCcDat}, {QM8150, "AT+++\r", kCcCom, kCcAto, kCcDat},
        {QM8110, "AT+++\r", kCcCom, kCcAto, kCcDat}, {QM6430, "AT+++\r", "OK\r", "ATO\r", "OK\r"},
    };
    for (const Case &c : cases) {
        Fixture f(c.product);
        // The replies are keyed by the exact request bytes.
        f.link.replies.insert(c.enterRequest, c.enterReply);
        f.link.replies.insert(c.exitRequest, c.exitReply);
        EXPECT_TRUE(enterCommandMode(f.t, 0)) << c.product;
        EXPECT_TRUE(exitCommandMode(f.t, 0)) << c.product;
        // Link 0 must have carried exactly the two requests, in order, with nothing else in
        // between.
        EXPECT_EQ(f.link.sent[0], (QList<QByteArray>{c.enterRequest, c.exitRequest})) << c.product;
        EXPECT_EQ(f.link.rts[0], (QList<bool>{true, true})) << c.product;
        EXPECT_EQ(f.state.radioStatus, RadioStatusCode::Success) << c.product;
    }
}

TEST(CommandMode, ProductsWithoutCommandModeSendNothing)
{
    for (int product : {int(NoProduct), int(QM6490), int(QM5910)}) {
        Fixture f(product);
        EXPECT_FALSE(enterCommandMode(f.t, 0));
        EXPECT_EQ(f.state.radioStatus, RadioStatusCode::EnterCommandModeFailed);
        // The status is reset to Success here. Otherwise the entry's EnterCommandModeFailed would
        // still be there, and, as the last case below shows, an exit failure does not overwrite an
        // earlier failure.
        f.state.radioStatus = RadioStatusCode::Success;
        EXPECT_FALSE(exitCommandMode(f.t, 0));
        EXPECT_EQ(f.state.radioStatus, RadioStatusCode::ExitCommandModeFailed);
        EXPECT_TRUE(f.link.sent[0].isEmpty()) << product;
    }
}

TEST(CommandMode, StatusCodesOfFailures)
{
    {
        // Entry failure overwrites whatever was there.
        Fixture f(QM7310);
        f.state.radioStatus = RadioStatusCode::ReadFailed;
        // No replies are registered, so entry gets no answer and fails.
        EXPECT_FALSE(enterCommandMode(f.t, 0));
        EXPECT_EQ(f.state.radioStatus, RadioStatusCode::EnterCommandModeFailed);
    }
    {
        // The exit reply with a CR behind it does not match: code 2 from 0.
        Fixture f(QM7310);
        f.link.replies.insert(kCcAto, kCcDat + '\r');
        EXPECT_FALSE(exitCommandMode(f.t, 0));
        EXPECT_EQ(f.state.radioStatus, RadioStatusCode::ExitCommandModeFailed);
    }
    {
        // An exit failure never hides an earlier failure.
        Fixture f(QM7310);
        f.state.radioStatus = RadioStatusCode::ReadFailed;
        // With no reply the exit fails, but ReadFailed is kept.
        EXPECT_FALSE(exitCommandMode(f.t, 0));
        EXPECT_EQ(f.state.radioStatus, RadioStatusCode::ReadFailed);
    }
}

TEST(CommandMode, ConfigurationModeAndRtsPerFamily)
{
    struct Case
    {
        int product;
        bool rts;
    };
    // QM6490 and QM5910 send with RTS low; the other products send with it high.
    for (const Case &c : {Case{QM7310, true}, Case{QM6410, true}, Case{QM8150, true}, Case{QM6490, false},
                          Case{QM5910, false}}) {
        Fixture f(c.product);
        // Configuration mode uses the single bytes e and V, and each is echoed back. This loop
        // runs on link 1.
        f.link.replies.insert("e", "e");
        f.link.replies.insert("V", "V");
        EXPECT_TRUE(configEnter(f.t, 1));
        EXPECT_TRUE(configExit(f.t, 1));
        EXPECT_EQ(f.link.sent[1], (QList<QByteArray>{"e", "V"}));
        EXPECT_EQ(f.link.rts[1], (QList<bool>{c.rts, c.rts})) << c.product;
    }
    // QM6490 has no reply registered here, so configEnter fails with the same code as command-mode
    // entry.
    Fixture f(QM6490);
    EXPECT_FALSE(configEnter(f.t, 0));
    EXPECT_EQ(f.state.radioStatus, RadioStatusCode::EnterCommandModeFailed);
}

TEST(CommandMode, SoftResetIsSendOnly)
{
    Fixture f(QM7310);
    // waitExpired is set beforehand so the test can see softReset clear it, even though no reply
    // is registered.
    f.state.waitExpired.turnOn();
    softReset(f.t, 0);
    EXPECT_EQ(f.link.sent[0], QList<QByteArray>{QByteArray("\xCC\xFF")});
    EXPECT_FALSE(f.state.waitExpired.isOn());
}

// ReportRadioStatus texts and the one-operation-at-a-time guard.
#include "support/recordingmessages.h"

#include "radio/radiostatus.h"

#include <gtest/gtest.h>

using namespace veltrio;

// Each row sets a status code and detail, then expects reportRadioStatus to post exactly one
// message and to reset the state to Success with an empty detail. An empty detail for ReadFailed
// still yields an address, shown as "0h".
TEST(RadioStatus, MessagesPerCode)
{
    struct Case
    {
        RadioStatusCode code;
        const char *detail;
        const char *text;
    };
    const Case cases[] = {
        {RadioStatusCode::Success, "", "Success."},
        {RadioStatusCode::EnterCommandModeFailed, "", "Failed to Enter Command Mode."},
        {RadioStatusCode::ExitCommandModeFailed, "", "Failed to Exit Command Mode."},
        {RadioStatusCode::EepromCorrupt, "5, 1A", "EEPROM corruption detected at addresses [hex]:\r\n5, 1A"},
        {RadioStatusCode::ReadFailed, "40", "Unable to Read Radio beginning at address 40h."},
        {RadioStatusCode::ReadFailed, "", "Unable to Read Radio beginning at address 0h."},
        {RadioStatusCode::WriteFailed, "C0", "Unable to Write to Radio beginning at address C0h."},
    };
    for (const Case &c : cases) {
        SharedState state;
        test::RecordingMessages messages;
        state.radioStatus = c.code;
        state.radioStatusDetail = QString::fromLatin1(c.detail);
        reportRadioStatus(&state, &messages);
        // ASSERT stops this test here if there is not exactly one text, so texts[0] below is only
        // read when it exists.
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_EQ(messages.texts[0], QString::fromLatin1(c.text));
        EXPECT_EQ(state.radioStatus, RadioStatusCode::Success);
        EXPECT_TRUE(state.radioStatusDetail.isEmpty());
    }
}

TEST(RadioStatus, CodeOutsideTheTableIsClearedSilently)
{
    SharedState state;
    test::RecordingMessages messages;
    // A code cast from 9 is not in the table: no message is expected, yet the code and detail are
    // still cleared.
    state.radioStatus = static_cast<RadioStatusCode>(9);
    state.radioStatusDetail = QStringLiteral("x");
    reportRadioStatus(&state, &messages);
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(state.radioStatus, RadioStatusCode::Success);
    EXPECT_TRUE(state.radioStatusDetail.isEmpty());
}

TEST(RadioStatus, OneRadioOperationAtATime)
{
    SharedState state;
    {
        // Claiming an idle state succeeds and sets busy.
        RadioOperationGuard first(&state);
        EXPECT_TRUE(first.acquired());
        EXPECT_TRUE(state.busy);
        {
            // While busy, a second guard is refused.
            RadioOperationGuard second(&state);
            EXPECT_FALSE(second.acquired());
        }
        EXPECT_TRUE(state.busy); // the refused second one leaves the first's claim alone
    }
    // Leaving the first guard's scope frees the claim, so a new guard can acquire it again.
    EXPECT_FALSE(state.busy);
    RadioOperationGuard again(&state);
    EXPECT_TRUE(again.acquired());
}

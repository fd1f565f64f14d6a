/*
 * Carries out Read Radio. It clears the status, takes the route from the product and options, and,
 * for a remote route, parses the address first. It then reads into the shared EEPROM image and
 * shows the result only if the window is not closing and the same product is still selected. RTS
 * is lowered at the end on every path.
 */
#include "radio/readradio.h"

#include "base/messages.h"
#include "base/sharedstate.h"
#include "radio/familyread.h"
#include "radio/radiostatus.h"
#include "radio/transaction.h"
#include "radio/transactionlink.h"

namespace veltrio {

void readRadio(RadioJob &job, RadioPageView &page, Messages &messages)
{
    SharedState &s = job.state();
    const int product = job.product();
    // Cleared first so that a failure report describes this read only.
    clearRadioStatus(&s);
    const RadioRoute route = radioRoute(product, job.options.area, job.options.remote);

    // A route without a read procedure reads and shows nothing, but still reaches the RTS line at
    // the end.
    bool go = route.read != ReadProcedure::None;
    if (go && isRemote(route.read)) {
        const auto address = parseRemoteAddress(job.options.remoteAddressText);
        if (address) {
            // Kept on the job, which readEeprom receives.
            job.remoteAddress = *address;
        } else {
            messages.show(remoteAddressMessage(job.options.remoteAddressText), Messages::Buttons::Ok,
                          Messages::Icon::Warning);
            go = false;
        }
    }

    if (go) {
        if (!readEeprom(job, route.read, &s.eepromImage, false, false)) {
            // A failure caused by closing the window is silent: its status is dropped instead of
            // reported.
            if (job.aborted())
                clearRadioStatus(&s);
            else
                reportRadioStatus(&s, &messages);
        } else if (job.aborted()) {
            // The window is closing: nothing more is shown.
        } else if (s.productIndex != product) {
            // Another family's page is up now: it cannot show this module.
            messages.show(QString::fromLatin1(readradio::kProductChanged), Messages::Buttons::Ok,
                          Messages::Icon::Warning);
        } else {
            // The editor view is shown without encoding the GUI view, so the static or extra bytes
            // just read are not overwritten by the GUI fields.
            if (route.shownAs == ReadShownAs::GuiView)
                page.decodeGuiView(s.eepromImage);
            else
                page.showEditorViewKeepingImage();
            page.buildEditorPane();
            // After the pane is rebuilt, the selection goes back to the byte that was selected
            // before.
            page.selectEditorByte(page.selectedAddress());
            messages.show(QString::fromLatin1(readradio::kReadSuccessful));
        }
    }
    // Runs after every outcome, including a refused address and a route with nothing to read.
    job.transaction->links()->setRtsLine(false, job.link);
}

} // namespace veltrio

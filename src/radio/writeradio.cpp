/*
 * Provides the texts of Write Radio and the write sequence itself. writeRadio() refuses early with
 * a warning when there is no image, no writable route, no valid remote address or the wrong area.
 * Unless quiet, it then asks for confirmation, rereads the module and merges the page's edits into
 * that image. It writes a copy of the image with the route's procedure and ends every path after
 * confirmation through finish(). After that it either archives the written image or shows the
 * success text. tell() and finish() both check the abort flag, so an aborted job ends without
 * warnings or pane refocus.
 */
#include "radio/writeradio.h"

#include "base/messages.h"
#include "base/products.h"
#include "base/sharedstate.h"
#include "radio/familywrite.h"
#include "radio/radiostatus.h"
#include "radio/readradio.h"
#include "radio/transaction.h"
#include "radio/transactionlink.h"

namespace veltrio {

namespace writeradio {

QString confirmationText(int product)
{
    // Only these four products get the plain confirmation; every other product, including unknown
    // ones, gets the Write Enable button prompt.
    switch (product) {
    case QM7310:
    case QM7380:
    case QM8150:
    case QM8110:
        return QStringLiteral("This change might affect the operation of the transceiver.  Press OK to continue");
    default:
        return QStringLiteral("      Press and hold the EEPROM Write Enable button.\r\n"
                              "This change might affect the operation of the transceiver.");
    }
}

bool resetsAfterWrite(int product, bool atMode)
{
    // The QM6490 and QM5910 never reset. The QM6410 resets only in AT mode; every other product
    // always resets. For example, QM6410 with atMode false gives false, so the "You must reset
    // radio" text is shown.
    if (product == QM6490 || product == QM5910)
        return false;
    return !(product == QM6410 && !atMode);
}

QString successText(int product, bool atMode)
{
    return resetsAfterWrite(product, atMode)
               ? QStringLiteral("Write Successful.  Radio has been reset and is using new settings.")
               : QStringLiteral("Write Successful.  You must reset radio before new settings will be used.");
}

QString archivePrompt(int product, bool atMode)
{
    return successText(product, atMode) + QStringLiteral(" Enter optional comments for archiving.");
}

QString nothingToWriteText(int product, const RadioRoute &route)
{
    // Any route with a write procedure can be written, signalled by the empty string.
    if (route.write != WriteProcedure::None)
        return QString();
    if (!productInfo(product))
        return QStringLiteral("Nothing was written: no product is chosen.");
    // The two static areas are read-only. Any other area without a write procedure is one the
    // product lacks.
    if (route.area == MemoryArea::Static1 || route.area == MemoryArea::Static2)
        return QStringLiteral("Nothing was written: the %1 area can be read but not written.")
            .arg(memoryAreaName(route.area));
    return QStringLiteral("Nothing was written: this product has no %1 area.").arg(memoryAreaName(route.area));
}

QString noImageText()
{
    return QStringLiteral("Nothing was written: there is no EEPROM image to write yet.  "
                          "Read the radio or load a file first.");
}

QString wrongAreaText(MemoryArea from, MemoryArea to)
{
    return QStringLiteral("Nothing was written: the image shown was read from the %1 area and cannot be "
                          "written into the %2 area.  Read the %2 area first.")
        .arg(memoryAreaName(from), memoryAreaName(to));
}

QString encodeFailedText(const QString &field)
{
    return QStringLiteral("\"%1\" holds a value that cannot be stored in the EEPROM image.  Nothing was written.")
        .arg(field);
}

QString productChangedText()
{
    return QStringLiteral("Nothing was written: the product was changed while the radio was being read.");
}

} // namespace writeradio

namespace {

/// Step 7 of every ending: the pane's cursor back where it was, RTS low.
void finish(RadioJob &job, RadioPageView &page, int selected)
{
    // The cursor is restored only when the editor view is shown and the job was not aborted. RTS
    // is lowered in every case.
    if (page.editorViewShown() && !job.aborted()) {
        page.focusPane();
        page.selectEditorByte(selected);
    }
    job.transaction->links()->setRtsLine(false, job.link);
}

void tell(RadioJob &job, Messages &messages, const QString &text)
{
    // After an abort, warnings are suppressed.
    if (!job.aborted())
        messages.show(text, Messages::Buttons::Ok, Messages::Icon::Warning);
}

} // namespace

bool writeRadio(RadioJob &job, RadioPageView &page, Messages &messages, bool quiet)
{
    SharedState &s = job.state();
    EepromImage &image = s.eepromImage;
    const int product = job.product();
    // Status is cleared first, so a failure reported later belongs to this write.
    clearRadioStatus(&s);
    // The selection is captured before the reread and the pane rebuild can move it.
    const int selected = page.selectedAddress();

    // What cannot be written is said before anything is asked or sent.
    if (page.paneEmpty() || !image.hasImage()) {
        finish(job, page, selected);
        tell(job, messages, writeradio::noImageText());
        return false;
    }
    const RadioRoute route = radioRoute(product, job.options.area, job.options.remote);
    const QString nothing = writeradio::nothingToWriteText(product, route);
    if (!nothing.isEmpty()) {
        finish(job, page, selected);
        tell(job, messages, nothing);
        return false;
    }
    // The remote address is parsed only for remote routes, and before any confirmation is shown.
    if (route.remote) {
        const auto address = parseRemoteAddress(job.options.remoteAddressText);
        if (!address) {
            finish(job, page, selected);
            tell(job, messages, remoteAddressMessage(job.options.remoteAddressText));
            return false;
        }
        job.remoteAddress = *address;
    }
    // The image must come from the same area as the one written; for example, an image read from
    // Static1 is never written into another area.
    if (image.area() != route.area) {
        finish(job, page, selected);
        tell(job, messages, writeradio::wrongAreaText(image.area(), route.area));
        return false;
    }

    if (!quiet) {
        // Cancel returns false before anything is sent, and without a message.
        if (messages.show(writeradio::confirmationText(product), Messages::Buttons::OkCancel)
            != Messages::Answer::Ok)
            return false;

        // A fresh read of the module, with every effect of a read.
        if (!readEeprom(job, route.preRead, &image, false, false)) {
            finish(job, page, selected);
            if (!job.aborted())
                reportRadioStatus(&s, &messages);
            return false;
        }
        // A product chosen meanwhile has emptied the pane and put another
        // family's page in place: neither holds this module's edits.
        if (s.productIndex != product || page.paneEmpty()) {
            finish(job, page, selected);
            tell(job, messages, writeradio::productChangedText());
            return false;
        }
        // The user's edits over it.
        if (!page.editorViewShown()) {
            // The merge works on a copy: a failed encode leaves the freshly read image in place,
            // and the field named in the message is the one that failed.
            EepromImage merged = image;
            QString field;
            if (!page.encodeGuiView(&merged, &field)) {
                finish(job, page, selected);
                tell(job, messages, writeradio::encodeFailedText(field));
                return false;
            }
            image = merged;
            // The pane is rebuilt from the merged image, so the editor view matches what will be
            // written.
            page.buildEditorPane();
        } else {
            // In editor view the pane's bytes are parsed into the image; the result of this call
            // is not checked.
            page.parseEditorToImage(false);
        }
    }

    // The image as written: what the archive keeps, even if the page
    // changes the working image while the write waits.
    const EepromImage written = image;
    const bool ok = writeEeprom(job, route.write, written);
    finish(job, page, selected);
    // After an abort, status is cleared and no message is shown; the write procedure's own result
    // is returned as it is.
    if (job.aborted()) {
        clearRadioStatus(&s);
        return ok;
    }
    if (!ok) {
        reportRadioStatus(&s, &messages);
        return false;
    }
    const bool atMode = job.options.atMode;
    if (job.options.autoArchive) {
        QString comment;
        // A cancelled comment box still archives, with an empty comment.
        if (!messages.input(writeradio::archivePrompt(product, atMode), QString(), &comment))
            comment.clear();
        // onlyIfNew false: the written image is archived even if an identical one exists.
        if (job.archive)
            job.archive(written, comment, false);
    } else {
        messages.show(writeradio::successText(product, atMode));
    }
    return true;
}

} // namespace veltrio

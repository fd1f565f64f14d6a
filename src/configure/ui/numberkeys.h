#pragma once

#include "params/fieldcodecs.h"

class QKeyEvent;
class QLineEdit;

namespace veltrio {

/// Key filter of a filtered entry box: Esc puts \a savedText back,
/// Backspace passes, a typed character passes only through \a filter (hex
/// letters going in as upper case), every other typed character is dropped.
/// Keys that type nothing (caret keys, Delete, shortcuts) pass. Returns true
/// when the key is taken.
bool filterNumberKey(QLineEdit *edit, QKeyEvent *event, const QString &savedText, CharFilter filter);

/// What the box lets an edit that is no typed key (a paste, a drop) leave in
/// it: text matching \a pattern. One validator per box, renewed in place.
void setInputPattern(QLineEdit *edit, const QString &pattern);

} // namespace veltrio

#pragma once

#include <QSettings>

namespace veltrio {

/// The settings file format of the program: INI files as Qt writes them,
/// read by IniDocument and written back line by line, so that a write
/// changes the lines of the keys it sets and no other byte of the file
/// (see IniDocument::withValues). Files get the extension ".ini".
QSettings::Format settingsFileFormat();

} // namespace veltrio

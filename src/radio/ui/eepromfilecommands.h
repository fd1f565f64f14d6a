#pragma once

#include "base/eepromimage.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace veltrio {

class EepromEditor;

/// "Save to File" (Command3) and "Load File" (Command4) of the Configure
/// pages: the image as the hex view's text (".txt") or one byte per line
/// (".ee"). A load is read and checked whole before anything changes; a file
/// that is not an image is refused with a message naming it.
class EepromFileCommands : public QObject
{
    Q_OBJECT
public:
    explicit EepromFileCommands(EepromEditor &editor, QObject *parent = nullptr);

    /// Connects the pages' "Command3" and "Command4" buttons under \a root.
    void attach(QWidget *root);

    /// The Save dialog: gets the suggested file name, returns the chosen path
    /// or "" for Cancel. The default shows a file dialog.
    std::function<QString(const QString &suggested)> chooseSaveFile;
    /// The Open dialog: returns the chosen path or "" for Cancel.
    std::function<QString()> chooseLoadFile;
    /// The memory area a loaded image is meant for (a file does not say):
    /// the area chosen on the page; EE when not set.
    std::function<MemoryArea()> areaForLoads;

    /// Command3: asks for a file and saves the page's image to it.
    bool saveToFile();
    /// Command4: asks for a file and loads it into the page.
    bool loadFile();

    /// Saves the pane's bytes to \a path, in the form its name asks for. In
    /// the GUI view the page's current values are stored into the image first.
    bool saveTo(const QString &path);
    /// Loads \a path into the image, the pane and the GUI view.
    bool loadFrom(const QString &path);

    static QString saveFilter();
    static QString loadFilter();

private:
    bool storeGuiView(const QString &afterwards);
    QString defaultSaveDialog(const QString &suggested) const;
    QString defaultLoadDialog() const;

    EepromEditor &mEditor;
};

} // namespace veltrio

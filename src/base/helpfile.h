#pragma once

#include <QString>

namespace veltrio {

/// What looking up a help context id gave.
struct HelpTopic
{
    enum class Status {
        Found,       ///< the topic is in html
        NoFile,      ///< there is no help file at the path
        NotReadable, ///< the file is not compiled help this program can read
        NoTopic,     ///< the file maps no topic to the id (or the topic is gone)
    };
    Status status = Status::NoFile;
    QString topicPath; ///< the topic's path inside the help file, when mapped
    QString html;      ///< the topic's text, when found
};

/// The program's compiled help file ("QM7310 Diagnostics.chm" in the
/// program folder). A context id names a topic through the file's own
/// context map: each id points at the path of a topic page inside the file,
/// whose HTML is read out as text. Nothing in the file is run; the page is
/// only ever shown as text. Reads are bounded, so a damaged file gives a
/// failure, never a crash or a huge allocation.
class HelpFile
{
public:
    explicit HelpFile(const QString &path) : mPath(path) {}

    QString path() const { return mPath; }

    /// The topic of \a contextId, or why there is none.
    HelpTopic topic(quint32 contextId) const;

    /// The plain message for a lookup that found nothing: it names the file
    /// that is missing or unreadable, or the id that has no topic.
    QString failureMessage(const HelpTopic &topic, quint32 contextId) const;

private:
    QString mPath;
};

} // namespace veltrio

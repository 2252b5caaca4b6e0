/*
 * Registers a file type with a freedesktop desktop by writing files below the user's data folder:
 * a MIME package, a desktop entry that starts this program and, when an SVG was set, an icon.
 * RegisterFileType creates only what is missing and then starts the database tools for what was
 * new. UnregisterFileType works out the same paths again to delete them, so the application name,
 * the icon name and the data folder must be the same in both calls.
 */
#include <platform/shell.h>
#include <platform/winapp.h>

#include "qtstring.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstdlib>

namespace {

// Set together by SetFileTypeIcon and shared by all DesktopFileTypes objects. An empty name means
// the program's name is used; empty SVG data means no icon file is written.
QString g_iconName;
QByteArray g_iconSvg;

QString ProgramName()
{
    QString name = ToQString(AfxGetAppName()).toLower();
    // The result serves as a file name, and a slash would turn it into a path through another
    // folder.
    name.remove(QLatin1Char('/'));
    return name.isEmpty() ? QStringLiteral("tolva2") : name;
}

QString IconName()
{
    return g_iconName.isEmpty() ? ProgramName() : g_iconName;
}

QString XmlEscaped(const QString& s)
{
    // Quotes are escaped too, so the result fits the double-quoted attributes as well as element
    // text.
    return s.toHtmlEscaped();
}

// One argument of a desktop entry's Exec key: quoted, with the characters that the entry's
// quoting reserves escaped, then the entry's own string escapes applied to the result.
QString ExecArgument(const QString& arg)
{
    QString quoted;
    for (QChar ch : arg) {
        if (ch == QLatin1Char('"') || ch == QLatin1Char('`') || ch == QLatin1Char('$') || ch == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += ch;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    // This must follow the quoting above, as it also doubles the backslashes added there: a$b
    // becomes "a\$b" and then "a\\$b", and a single backslash ends up as four.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // A lone percent sign would be read as the start of a field code such as %f.
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return quoted;
}

// Writes the file whole or not at all; an existing file is the user's and stays as it is.
bool WriteWhenMissing(const QString& path, const QByteArray& content, std::vector<CString>& written)
{
    // False means "nothing new here", for an existing file as for a failure; the caller starts a
    // database tool only on true.
    if (QFileInfo::exists(path))
        return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // The data goes to a temporary file that takes the final name at commit, so a short write
    // leaves nothing under that name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return false;
    written.push_back(PathFromQString(path));
    return true;
}

QString MimeFileName(LPCTSTR lpszFileTypeId)
{
    // The id "Tape.Doc" has the type "application/x-tape-doc" and so the file name "tape-doc.xml".
    QString mime = ToQString(DesktopFileTypes::MimeTypeFor(lpszFileTypeId));
    return mime.mid(mime.indexOf(QLatin1Char('/')) + 3) + QStringLiteral(".xml"); // after "x-"
}

} // namespace

void SetFileTypeIcon(LPCTSTR lpszIconName, LPCTSTR lpszSvg)
{
    // Both strings are copied, so the caller's buffers may go away afterwards.
    g_iconName = lpszIconName ? QString::fromUtf8(lpszIconName) : QString();
    g_iconSvg = lpszSvg ? QByteArray(lpszSvg) : QByteArray();
}

DesktopFileTypes::DesktopFileTypes(LPCTSTR lpszDataHome) : m_strDataHome(lpszDataHome ? lpszDataHome : "") {}

CString DesktopFileTypes::MimeTypeFor(LPCTSTR lpszFileTypeId)
{
    QString id = ToQString(lpszFileTypeId ? lpszFileTypeId : "").toLower();
    QString name;
    // Anything but ASCII letters and digits becomes a hyphen, which keeps the type valid and lets
    // it go into XML and file names unescaped. Different ids can meet: "Tape.Doc" and "tape doc"
    // give the same type.
    for (QChar ch : id)
        name += (ch.isLetterOrNumber() && ch.unicode() < 0x80) ? ch : QLatin1Char('-');
    return FromQString(QStringLiteral("application/x-") + name);
}

CString DesktopFileTypes::DataHome() const
{
    // The folder given to the constructor comes first, then the environment. An empty result means
    // no usable folder, and both registering and unregistering then do nothing.
    if (!m_strDataHome.IsEmpty())
        return m_strDataHome;
    // The desktop's base-folder rules: a relative $XDG_DATA_HOME is to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return CString(home) + "/.local/share";
    return CString();
}

CString DesktopFileTypes::ProgramPath()
{
    return PathFromQString(QCoreApplication::applicationFilePath());
}

BOOL DesktopFileTypes::RunTool(LPCTSTR lpszTool, const std::vector<CString>& args)
{
    QString program = QStandardPaths::findExecutable(QString::fromUtf8(lpszTool));
    if (program.isEmpty())
        return FALSE;
    QStringList list;
    for (const CString& a : args)
        list << PathToQString(a);
    // The tool runs detached and is not waited for: TRUE says that it started, not that it
    // succeeded.
    return QProcess::startDetached(program, list) ? TRUE : FALSE;
}

void DesktopFileTypes::RegisterFileType(LPCTSTR lpszExtension, LPCTSTR lpszFileTypeId, LPCTSTR lpszFileTypeName,
                                        BOOL)
{
    // Cleared before the early return, so the list holds just the files that the latest call
    // created.
    m_written.clear();
    QString home = PathToQString(DataHome());
    QString ext = ToQString(lpszExtension ? lpszExtension : "");
    // ".tape" and "tape" register the same pattern.
    if (ext.startsWith(QLatin1Char('.')))
        ext = ext.mid(1);
    if (home.isEmpty() || ext.isEmpty() || ext.contains(QLatin1Char('/')))
        return;
    QString mime = ToQString(MimeTypeFor(lpszFileTypeId));

    // The arguments are filled in by one arg call, so a "%1" inside the type's name stays text
    // instead of being replaced by a later step.
    QByteArray xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                                    "  <mime-type type=\"%1\">\n"
                                    "    <comment>%2</comment>\n"
                                    "    <icon name=\"%3\"/>\n"
                                    "    <glob pattern=\"*.%4\"/>\n"
                                    "  </mime-type>\n"
                                    "</mime-info>\n")
                         .arg(mime, XmlEscaped(ToQString(lpszFileTypeName ? lpszFileTypeName : "")),
                              XmlEscaped(IconName()), XmlEscaped(ext))
                         .toUtf8();
    bool bMime = WriteWhenMissing(home + QStringLiteral("/mime/packages/") + MimeFileName(lpszFileTypeId), xml, m_written);

    bool bDesktop = false;
    QString program = PathToQString(ProgramPath());
    // A path the entry cannot carry on one line gets no entry rather than a broken one.
    if (!program.isEmpty() && !program.contains(QLatin1Char('\n')) && !program.contains(QLatin1Char('\r'))) {
        // The %f survives arg, which replaces only numbered places; the desktop puts the opened
        // file's path there.
        QByteArray entry = QStringLiteral("[Desktop Entry]\n"
                                          "Type=Application\n"
                                          "Name=%1\n"
                                          "Comment=Calculator with sheets of adding-machine tapes\n"
                                          "Exec=%2 %f\n"
                                          "Icon=%3\n"
                                          "Terminal=false\n"
                                          "MimeType=%4;\n"
                                          "Categories=Utility;Calculator;\n")
                               .arg(ToQString(AfxGetAppName()), ExecArgument(program), IconName(), mime)
                               .toUtf8();
        bDesktop = WriteWhenMissing(home + QStringLiteral("/applications/") + ProgramName() + QStringLiteral(".desktop"),
                                    entry, m_written);
    }
    // The result is not needed, since neither tool below reads the icon folder.
    if (!g_iconSvg.isEmpty())
        WriteWhenMissing(home + QStringLiteral("/icons/hicolor/scalable/apps/") + IconName() + QStringLiteral(".svg"),
                         g_iconSvg, m_written);

    // Each tool rebuilds its folder's database, so it is started only after a new file was put
    // there.
    if (bMime)
        RunTool("update-mime-database", {PathFromQString(home + QStringLiteral("/mime"))});
    if (bDesktop)
        RunTool("update-desktop-database", {PathFromQString(home + QStringLiteral("/applications"))});
}

void DesktopFileTypes::UnregisterFileType(LPCTSTR, LPCTSTR lpszFileTypeId)
{
    QString home = PathToQString(DataHome());
    // With an empty folder the paths below would begin at the root of the file system.
    if (home.isEmpty())
        return;
    // Removal reports true only if a file was deleted, so the database is left alone when nothing
    // changed.
    if (QFile::remove(home + QStringLiteral("/mime/packages/") + MimeFileName(lpszFileTypeId)))
        RunTool("update-mime-database", {PathFromQString(home + QStringLiteral("/mime"))});
    if (QFile::remove(home + QStringLiteral("/applications/") + ProgramName() + QStringLiteral(".desktop")))
        RunTool("update-desktop-database", {PathFromQString(home + QStringLiteral("/applications"))});
    QFile::remove(home + QStringLiteral("/icons/hicolor/scalable/apps/") + IconName() + QStringLiteral(".svg"));
}

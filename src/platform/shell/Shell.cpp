/*
 * Passes requests to open, start or trash things on to Qt's desktop and process services.
 * Addresses are checked against a list of schemes, while local paths go through OpenDocument,
 * which builds the file address itself.
 */
#include "platform/shell/Shell.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tavrin {

namespace {

QString WithSlash(QString folder)
{
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  return folder;
}

} // namespace

bool TShell::IsAllowedScheme(const QString &scheme)
{
  static const QStringList allowed{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                                   QStringLiteral("mailto")};
  return allowed.contains(scheme.toLower());
}

bool TShell::OpenUrl(const QUrl &url)
{
  // An address without a scheme, such as "readme.txt", is refused too, as an empty scheme is not
  // in the list.
  if (!url.isValid() || !IsAllowedScheme(url.scheme()))
    return false;
  return QDesktopServices::openUrl(url);
}

bool TShell::OpenDocument(const QString &path)
{
  if (path.isEmpty())
    return false;
  // A relative path is taken from the current folder. fromLocalFile keeps a "#" in a name as part
  // of the name, not as the start of a fragment.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool TShell::ExploreFolder(const QString &folder)
{
  return OpenDocument(folder);
}

bool TShell::EditDocument(const QString &path)
{
  return OpenDocument(path);
}

bool TShell::StartProgram(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
  if (program.isEmpty())
    return false;
  return QProcess::startDetached(program, arguments, workingFolder);
}

bool TShell::IsExecutableFile(const QString &path)
{
  // Files on FAT and NTFS mounts often carry the execute bit: a program is also told by its first bytes.
  const QFileInfo info(path);
  if (!info.isFile() || !info.isExecutable())
    return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QByteArray head = file.read(4);
  // The literal is split because "E" is a hex digit and would otherwise join the \x7f escape. A
  // script needs just its first two bytes to match.
  return head == QByteArray("\x7f" "ELF", 4) || head.startsWith("#!");
}

bool TShell::MoveToTrash(const QString &path)
{
  return QFile::moveToTrash(path);
}

QString TShell::DesktopFolder()
{
  return WithSlash(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

QString TShell::PicturesFolder()
{
  return WithSlash(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

} // namespace tavrin

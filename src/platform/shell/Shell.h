#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace tavrin {

// What the desktop offers the program: opening documents, folders and web addresses with the user's chosen
// applications, starting programs, the trash and the special folders. Programs are always started with an
// argument list, never through a shell.
class TShell
{
public:
  // Opens an address with the desktop. Only the schemes the program hands out are let through.
  static bool OpenUrl(const QUrl &url);
  static bool IsAllowedScheme(const QString &scheme);
  // Opens a file or a folder with the application the desktop chose for it.
  static bool OpenDocument(const QString &path);
  // Shows a folder in the file manager.
  static bool ExploreFolder(const QString &folder);
  // Desktops have no separate "edit" action: the document opens with its application.
  static bool EditDocument(const QString &path);
  // Starts a program on its own (not a child that the program waits for).
  static bool StartProgram(const QString &program, const QStringList &arguments,
                           const QString &workingFolder = QString());
  // True for an executable regular file that is a program (a binary or a script), not a document.
  static bool IsExecutableFile(const QString &path);
  // Moves a file or folder to the desktop's trash; false when that cannot be done.
  static bool MoveToTrash(const QString &path);

  // Special folders, with a trailing "/"; empty when the desktop has none.
  static QString DesktopFolder();
  static QString PicturesFolder();
};

} // namespace tavrin

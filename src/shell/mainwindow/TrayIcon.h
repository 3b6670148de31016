#pragma once

// The tray icon with its pop-up menu (quick browse, volume, rating, transport, minimise and exit), and the
// progress shown on the program's launcher entry.

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QActionGroup;
class QLineEdit;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace tavrin {

class TAdoConnection;

class TTrayIcon : public QObject
{
  Q_OBJECT

public:
  // AConnection: where the quick-browse lists are read (the main connection when null).
  explicit TTrayIcon(QWidget *AMainWindow, TAdoConnection *AConnection = nullptr);
  ~TTrayIcon() override;

  QMenu *Menu() const { return FMenu; }
  QSystemTrayIcon *Icon() const { return FIcon; }
  // Whether the desktop shows tray icons at all.
  static bool Available();
  // Shows the icon while wanted and a tray runs; a tray that comes later (a panel started after the program) is
  // looked for every two seconds and gets the icon then. Answers whether the icon shows now.
  bool SetWanted(bool AWanted);

  // Grouping of the quick-browse menu: 1 first letter, 2 genre, 3 release year.
  int ContextBrowseMode() const { return FMode; }
  void SetContextBrowseMode(int AMode);
  QString Filter() const { return FFilterText; }
  void SetFilter(const QString &AText);
  // The minimise/restore item follows the window.
  void WindowMinimized(bool AMinimized);
  // Builds the first quick-browse level now, as opening the menu does.
  void BuildFirstLevel();

  // Progress of a long job on the launcher entry (com.canonical.Unity.LauncherEntry).
  static void SetTaskProgress(bool AActive, qint64 APosition, qint64 AMaximum);

private:
  void BuildMenu();
  void FillArtists(QMenu *AMenu, const QString &AKey);
  void FillAlbums(QMenu *AMenu, const QString &AArtist);
  void FillTracks(QMenu *AMenu, int AAlbumID, const QString &AArtist);
  TAdoConnection *Connection() const;

  QPointer<QWidget> FMainWindow;
  TAdoConnection *FConnection;
  QSystemTrayIcon *FIcon = nullptr;
  QTimer *FTrayWait = nullptr;
  QMenu *FMenu = nullptr;
  QMenu *FBrowseMenu = nullptr;
  QLineEdit *FFilterEdit = nullptr;
  QAction *FFilterAction = nullptr;
  QAction *FMinimizeRestore = nullptr;
  QActionGroup *FModeGroup = nullptr;
  int FMode = 2;
  QString FFilterText;
  bool FContextMenuInitiated = false;
};

} // namespace tavrin

#pragma once

// The dialog of Import Playlists: the playlist files to import, one row each in the order added (the same file may
// be listed twice), added one by one or by scanning folders for M3U and PLS files; on OK each row becomes a new
// playlist of the library's tracks it names.

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QListView;
class QPushButton;
class QStringListModel;

namespace tavrin {

class TNowPlayingFolderScan;
class TPLSDataModule;

class TImportPlaylistsForm : public QDialog
{
public:
  explicit TImportPlaylistsForm(QWidget *AParent = nullptr);
  ~TImportPlaylistsForm() override;

  // Refused with a message while files are added, synchronised or tagged; otherwise the dialog, and on OK the
  // import of its rows (ADone when every row is done). True when it imported.
  static bool ImportPlaylists(TPLSDataModule &AModule, std::function<void()> ADone);

  QStringList Files() const;
  void AddRows(const QStringList &AFiles);
  // "Add Files...", "Add Folders..." (the folder scanned in the background), "Remove" (the selected rows).
  void AddFiles();
  void AddFolders();
  void RemoveSelected();
  bool ScanRunning() const { return FScan != nullptr; }

  // The open dialog and the folder browser (tests answer in their place).
  void SetFileChooser(std::function<QStringList()> AChooser) { FChooseFiles = std::move(AChooser); }
  void SetFolderChooser(std::function<QString(const QString &)> AChooser) { FChooseFolder = std::move(AChooser); }

  QListView *List() const { return FList; }
  QPushButton *OKButton() const { return FOK; }

private:
  void UpdateOKButton();

  QStringListModel *FRows = nullptr;
  QListView *FList = nullptr;
  QPushButton *FOK = nullptr;
  QPushButton *FRemove = nullptr;
  TNowPlayingFolderScan *FScan = nullptr;
  std::function<QStringList()> FChooseFiles;
  std::function<QString(const QString &)> FChooseFolder;
};

} // namespace tavrin

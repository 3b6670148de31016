#pragma once

// The "Attached Pictures" page of the properties window: the file's pictures as the picture rows (each with a
// check box), to add, change and delete, every change written into the file at once. The pictures are read on a
// worker from the first kind that has any (MP4 covers, FLAC picture blocks, WMA pictures, ID3v2 picture frames),
// each into a "prop_" file of the temporary folder, removed again when the page goes; the writes run on a worker
// behind the tag progress window.

#include "services/tagwrite/AttachedPictureWrite.h"
#include "tageditor/dialogs/APICRows.h"
#include "tags/TagUpdateServices.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QToolBar;
class QTreeView;

namespace tavrin {

class TAdoConnection;
class TManagementDataModule;
class TTagFieldCommand;

// What reading a file's pictures found. Reads the file and decodes pictures: call it off the main thread.
struct TFilePictures
{
  enum TState { fpRead, fpMissing, fpUnsupported, fpFailed };
  TState State = fpFailed;
  bool M4A = false;
  QList<TAPICRow> Rows;
  // The reasons of the pictures that could not be read.
  QStringList Errors;
  // The picture files written for the rows (and for pictures that failed).
  QStringList Written;
};
TFilePictures ReadFilePictures(const QString &AFilename, const QString &AFolder);

// The pictures of the rows in the order they are written: the first front cover first, the others as listed.
QList<TAPICWriteItem> PicturesInWriteOrder(const QList<TAPICRow> &ARows);

class TFilePropertiesPicturesPage : public QWidget
{
  Q_OBJECT

public:
  // AModule: the file's rows follow its pictures through it (none: the file alone).
  explicit TFilePropertiesPicturesPage(QWidget *AParent = nullptr, TManagementDataModule *AModule = nullptr);
  ~TFilePropertiesPicturesPage() override;

  // Reads the file's pictures (on a worker); ADetailID is the file's library row (-1: none).
  void Populate(const QString &AFilename, int ADetailID);
  TAPICRowModel *Model() const { return FModel; }
  QTreeView *View() const { return FView; }
  QLabel *MessageLabel() const { return FMessage; }
  QAction *Action(const char *AName) const;
  // Whether a read or a write is under way.
  bool Busy() const { return FReading || FWriting || FWriteWaiting || FModel->Loading(); }

Q_SIGNALS:
  // The file's pictures are on the page.
  void PicturesShown();
  // A write has ended (AWritten: the file holds the rows' pictures).
  void PicturesWritten(bool AWritten);

private:
  void Shown(const TFilePictures &APictures);
  void ShowMessage(const QString &AText);
  void AddPicture();
  void EditPicture();
  void DeletePictures();
  void ViewOriginal();
  void WriteWhenSettled();
  void StartWrite();
  void UpdateActions();
  int FirstSelectedRow() const;

  TManagementDataModule *FModule;
  QString FFilename;
  int FDetailID = -1;
  bool FM4A = false;
  bool FReading = false, FWriting = false, FWriteWaiting = false;
  int FGeneration = 0;
  QStringList FTempFiles;
  QPointer<TTagFieldCommand> FRun;
  TAPICRowModel *FModel;
  QTreeView *FView;
  QToolBar *FToolBar;
  QLabel *FMessage;
};

} // namespace tavrin

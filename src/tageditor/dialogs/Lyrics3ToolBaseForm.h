#pragma once

// "Edit Lyrics3 v2.0 Tags": the Lyrics3 v2.00 tags of a list of MPEG files, one file at a time (Back and Next).
// The lyrics take time stamps from the player's position; the second page holds title, artist, album and author
// (lockable: a locked field keeps its text for the next file), the additional information and the linked
// pictures. A changed file's tag waits in its Lyrics3 cache; closing asks whether the caches go into the files,
// which are then written on a worker behind the shared progress window, the failures listed in "Error Saving
// Tags". The window opens over its owner without an event loop of its own.
//
//   TLyrics3ToolBaseForm::InvokeLyrics3TagEditor(files, ids, owner, [](bool AWritten) { ... });

#include "tageditor/dialogs/Lyrics3Files.h"
#include "tags/ToolFileList.h"
#include "ui/forms/UIBaseForm.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTreeView;

namespace tavrin {

class TFunctionThread;
class TQWJEdit;

// "Linked Picture": one picture of the IMG field (description, time stamp in the mask 99:99, path relative to
// the audio file's folder or full).
class TLinkedImageToolBaseForm : public TUIBaseForm
{
public:
  TLinkedImageToolBaseForm(QWidget *AOwner, const QString &AAudioFile, bool AUseRelativePaths);

  void SetPicture(const TLyrics3Picture &APicture);
  // What the dialog holds: the time stamp in brackets, or empty for 00:00.
  TLyrics3Picture Picture() const;
  bool UseRelativePaths() const;

  QLineEdit *DescriptionEdit() const { return FDescription; }
  QLineEdit *TimeStampEdit() const { return FTimeStamp; }
  QLineEdit *PictureEdit() const { return FPicture; }
  QCheckBox *RelativeCheck() const { return FRelative; }
  QPushButton *OKButton() const { return FOK; }
  // Puts a chosen picture in, relative or full as the check box says.
  void PictureChosen(const QString &AFile);

  // APath as the dialog keeps it: relative to AAudioFile's folder when ARelative, else full (a relative one taken
  // from that folder).
  static QString PicturePath(const QString &APath, const QString &AAudioFile, bool ARelative);

private:
  void UpdateOK();
  void Browse();

  QString FAudioFile;
  QLineEdit *FDescription, *FTimeStamp, *FPicture;
  QCheckBox *FRelative;
  QPushButton *FOK;
};

class TLyrics3ToolBaseForm : public TUIBaseForm
{
public:
  explicit TLyrics3ToolBaseForm(QWidget *AOwner);
  ~TLyrics3ToolBaseForm() override;

  // The window over the existing MPEG files of AFiles (AIDs their library ids, -1 or missing for none); false when
  // none is left or the folder check says not to go on. AFinished is told once, when the window has closed,
  // whether files were written.
  static bool InvokeLyrics3TagEditor(const QStringList &AFiles, const QList<int> &AIDs, QWidget *AOwner,
                                     std::function<void(bool)> AFinished = {});

  // Takes the file when it exists and is an MPEG file.
  bool AddFileCallback(const QString &AFilename, int AID);
  // Loads the first file; false when the window is not to be shown.
  bool InitializeForm();
  bool AnyModifications() const;
  // The current file differs from what was loaded (its flag, an edit, the lyrics or the information).
  bool CurrentChanged() const;

  // Commands.
  void Back();
  void Next();
  void AddTimeStamp();
  void ReplaceTimeStamp();
  void DeleteTimeStamp();
  void AddPicture();
  void EditPicture();
  void DeletePictures();
  void MovePicture(int ADelta);
  void Undo();
  void DownloadLyrics();
  // Asks whether the caches are written (when a file changed) and closes.
  void CloseEditor();

  const TToolFileList &FileList() const { return FFileList; }
  int FilePointer() const { return FFilePointer; }
  bool FileChanged(int AIndex) const { return FChangedList.at(size_t(AIndex)); }
  // The fields as the window shows them now.
  TLyrics3Fields CurrentFields() const;
  // A file is being read or cached, or the files written at closing: the window's steps wait.
  bool Busy() const { return FLoader != nullptr || FWriter != nullptr; }

  QPlainTextEdit *LyricsMemo() const { return FLyricsMemo; }
  QPlainTextEdit *AddInfoMemo() const { return FAddInfoMemo; }
  TQWJEdit *TitleQWJEdit() const { return FTitle; }
  TQWJEdit *ArtistQWJEdit() const { return FArtist; }
  TQWJEdit *AlbumQWJEdit() const { return FAlbum; }
  TQWJEdit *AuthorQWJEdit() const { return FAuthor; }
  QTreeView *ImagesListView() const { return FImages; }
  QStandardItemModel *ImagesModel() const { return FImagesModel; }
  QTabWidget *Pages() const { return FPages; }
  QPushButton *NextButton() const { return FNextButton; }
  QPushButton *BackButton() const { return FBackButton; }

  QAction *actAddTS, *actReplaceTS, *actDeleteTS, *actAddPicture, *actEditPicture, *actDeletePicture, *actUp,
      *actDown, *actBack, *actNext, *actUseCapitalizer, *actAutoPlay, *actAutoCopy, *actPlay, *actPause, *actStop,
      *actSelectAll, *actUndo, *actSettings, *DownloadLyricsAction, *actExit;
  // The main window's 5-second steps, beside the player's buttons.
  QAction *actRewind, *actForward;

  // The player's position as a time stamp ("[01:05]"); none: the player's own.
  std::function<QString()> TimeStamp;
  // Where Add and Edit open the picture dialog (none: it opens over this window); AOK is told the dialog's answer.
  std::function<void(TLinkedImageToolBaseForm *, std::function<void(bool)> AOK)> OpenPictureDialog;
  // Told once when the window closes: whether files were written.
  std::function<void(bool)> Finished;

protected:
  void closeEvent(QCloseEvent *AEvent) override;
  void reject() override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void BuildActions();
  void BuildPages();
  // Reads the current file (its cache when it has one) on a worker.
  void LoadFile();
  // On a worker: ACache into the cache of the file at FCachePointer, then (ALoad) the current file read; the
  // answers shown afterwards, then AThen.
  void RunFileStep(std::optional<TLyrics3Fields> ACache, bool ALoad, std::function<void()> AThen);
  void SetBusy(bool ABusy);
  void ShowFields(const TLyrics3Fields &AFields);
  void AskAndClose();
  void ClearFields();
  void Move(int ADelta);
  void UpdateCaret();
  void UpdatePictureActions();
  void AddPictureRow(const TLyrics3Picture &APicture, int ARow = -1);
  TLyrics3Picture PictureOfRow(int ARow) const;
  void PictureDialog(int ARow);
  void WriteCaches();
  void Written(const QList<TTagSaveError> &AErrors, int AWritten);
  void RemoveCaches();
  void Done(bool AWritten);
  QString CurrentStamp() const;
  void StoreSetting(const char *AName, bool AValue);

  TToolFileList FFileList;
  int FFilePointer = 0;
  // The file a step caches.
  int FCachePointer = 0;
  std::vector<bool> FChangedList;
  QString FOrgLyrics, FOrgAddInfo;
  bool FClosing = false;
  bool FDone = false;
  std::unique_ptr<TFunctionThread> FLoader, FWriter;

  QTabWidget *FPages;
  QPlainTextEdit *FLyricsMemo, *FAddInfoMemo;
  TQWJEdit *FTitle, *FArtist, *FAlbum, *FAuthor;
  QTreeView *FImages;
  QStandardItemModel *FImagesModel;
  QPushButton *FBackButton, *FNextButton;
};

// Opens the window for the "Lyrics3Editor" tool window name (the request's files and their library ids).
void RegisterLyrics3EditorWindow();

} // namespace tavrin

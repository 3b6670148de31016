#pragma once

// The "Quick Edit" tab of the browser's right sidebar: the main tags of one file at a time (the focused track,
// the file browser's file, or the playing file). "Apply" writes the values into tag caches; the row is updated
// from them and the artist and genre tables brought along on a worker with its own connection; the tag writer
// then lays the caches into the file, and once it has, a changed file name is given to the file and its row
// together. The main thread reads the file's tags (a small read) and waits on nothing.

#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"
#include "core/helpers/MultipleArtists.h"
#include "platform/ado/AdoConnection.h"
#include "services/tagwrite/TagWriteService.h"
#include "tags/TagUpdateServices.h"  // TTagSaveError

#include <QPointer>

#include <functional>

class QAction;
class QLabel;
class QToolBar;

namespace tavrin {

class TManagementDataModule;
class TQWJAudioFile;
class TQWJComboBoxEx;
class TQWJComboBoxExEx;
class TQWJEditEx;
class TQWJSpinEditXP;
class TQWJTrackEx;
class TTagUpdateRunner;

// What the panel needs from the program; each has a safe default.
struct TQuickEditServices
{
  // The management data module whose rows and tables the save updates (none: the file alone).
  std::function<TManagementDataModule *()> Module;
  // The database the worker connects to for them (default: the active one).
  std::function<TAdoConnectParams()> ConnectionParams;
  // The row of a renamed file takes its new folder and name; raises when it cannot.
  std::function<void(const QString &AOld, const QString &ANew)> RenameRow;
  // The library's detail id of a file, -1 when it is not in the library.
  std::function<int(const QString &AFile)> DetailIDForFile;
  // A message to the user (default: an information box).
  std::function<void(const QString &AText)> Inform;
};

class TQuickEditFrame : public TTavrinAbstractBrowserSubViewFrame, public IQuickEditView
{
  Q_OBJECT

public:
  explicit TQuickEditFrame(TQuickEditServices AServices = {});
  ~TQuickEditFrame() override;

  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;
  void ShowView() override;
  void Populate() override;
  bool IsModified() const override;
  void ReadSettings();

  // The panel's steps, as its actions and events run them.
  void LoadQuickEditFile(const QString &AFile, int AID);
  void LoadFromPlayer();
  void SaveQuickEditFile();
  void EditMultipleArtists();

  // The loaded file and its id; whether a save is under way.
  const QString &ActiveFile() const { return FActiveFile; }
  int ActiveID() const { return FActiveID; }
  bool Saving() const { return FFileHasBeenSaved; }

  TQWJComboBoxEx *Field(const char *AName) const;
  TQWJComboBoxExEx *RatingCombo() const { return FRating; }
  TQWJComboBoxExEx *QualityCombo() const { return FQuality; }
  TQWJSpinEditXP *RecYear() const { return FRecYear; }
  TQWJSpinEditXP *RelYear() const { return FRelYear; }
  TQWJTrackEx *TrackControl() const { return FTrack; }
  TQWJTrackEx *CDControl() const { return FCD; }
  TQWJEditEx *FilenameEdit() const { return FFilename; }
  QLabel *PathLabel() const { return FPathLabel; }
  QAction *ApplyAction() const { return FApply; }
  QAction *SaveID3v1Action() const { return FSaveID3v1; }
  QAction *SaveLyrics3Action() const { return FSaveLyrics3; }
  QAction *AutoSortOrderAction() const { return FAutoSort; }
  QAction *UseCapitalizerAction() const { return FUseCapitalizer; }

Q_SIGNALS:
  // A save has ended: the file's tags were written (or not, with the reasons), and its name as it now is.
  void Saved(bool AWritten, const QString &AFile, const QStringList &AProblems);

protected:
  void CreateAndRegister(bool ARegister) override;

private:
  struct TTextField
  {
    const char *Name;
    const char *Label;
    const char *CacheColumn;  // the content cache's list, none for the composer
    QString (TQWJAudioFile::*Get)() const;
    void (TQWJAudioFile::*Set)(const QString &);
    TQWJComboBoxEx *Combo = nullptr;
  };

  void BuildControls();
  void ClearQuickEditFields();
  void EnableQuickEditActions(bool AEnabled);
  void EnableFields(bool AEnabled);
  void ComboHandler(QObject *ASender);
  // The file name the field asks for: the folder, the field's text made safe, the old extension; the reason
  // when the text cannot be a file name.
  QString WantedFilename(QString &AProblem) const;
  void RowsUpdated();
  void WriterFinished();
  void FinishSave(bool AWritten, QStringList AProblems);
  void Inform(const QString &AText) const;

  TQuickEditServices FServices;
  TMultipleArtists FMultipleArtists;
  QString FMultipleArtistString;
  QString FActiveFile;
  int FActiveID = -1;
  bool FActiveFileMode = false;
  bool FFileIsLoaded = false;
  bool FFileHasBeenSaved = false;
  bool FPopulated = false;
  bool FNeedsRefresh = false;
  QString FRefreshFile;

  QList<TTextField> FTextFields;
  TQWJComboBoxEx *FArtist = nullptr;
  TQWJComboBoxEx *FGenre = nullptr;
  TQWJComboBoxExEx *FRating = nullptr;
  TQWJComboBoxExEx *FQuality = nullptr;
  TQWJSpinEditXP *FRecYear = nullptr;
  TQWJSpinEditXP *FRelYear = nullptr;
  TQWJTrackEx *FTrack = nullptr;
  TQWJTrackEx *FCD = nullptr;
  TQWJEditEx *FFilename = nullptr;
  QLabel *FPathLabel = nullptr;
  QToolBar *FToolBar = nullptr;
  QAction *FLoad = nullptr;
  QAction *FSaveID3v1 = nullptr;
  QAction *FSaveLyrics3 = nullptr;
  QAction *FAutoSort = nullptr;
  QAction *FUseCapitalizer = nullptr;
  QAction *FApply = nullptr;
  QAction *FEditArtists = nullptr;

  // The save under way: its one-file list (caches), the file the player had, the workers.
  // What the save's worker reports of the file, read when it has finished.
  std::shared_ptr<TTagWriteResult> FWritten;
  bool FSaveFromPlayer = false;
  TTagUpdateRunner *FRunner = nullptr;
};

// The panel's factory for the browser frame.
void RegisterQuickEditView(TQuickEditServices AServices);

} // namespace tavrin

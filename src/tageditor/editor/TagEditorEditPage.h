#pragma once

// The one page of the tag editor window: one scrolling tab per tab of the template, the field controls on them,
// and the road between a file and those fields. LoadFile fills the fields from a file (or its tag cache, or its
// library row when it has no file); CacheFile writes them into the file's tag caches in the cache folder when the
// user steps to another file (read back when the user returns, and by the save); TakeEdit hands the shown file's
// edit to the save in memory; RemoveCacheFile drops an unchanged file's cache.
//
// A field only writes what it holds: a template without the comments or the biography leaves those of the file
// alone, and a rating or popularity entry is written only when the user chose another one (the entry is a step,
// the file may hold any value).

#include "core/global/Z9DataTypes.h"
#include "tageditor/DTEContainerClasses.h"
#include "tageditor/FieldNameTranslator.h"
#include "tageditor/editor/DTEControlCreator.h"
#include "services/tagwrite/TagWriteService.h"
#include "tageditor/editor/ITagEditor.h"
#include "ui/forms/AbstractWizardPageFrame.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QStackedWidget;

namespace tavrin {

class TAdoConnection;
class TManagementDataModule;
class TQWJAudioFile;
class TTabParentControl;

// Where the page reads library rows for files it has to edit without a file.
struct TTagEditorPageServices
{
  TManagementDataModule *Module = nullptr;
  TAdoConnection *Connection = nullptr;
  // The content cache's values of a column, for the combos (none: empty lists).
  std::function<QStringList(const QString &)> CachedValues;
};

class TTagEditorEditWizardPageFrame : public TAbstractWizardPageFrame, public IWizardPageWheel
{
public:
  TTagEditorEditWizardPageFrame(QWidget *AOwner, ITagEditor *AEditor, TTagEditorPageServices AServices);
  ~TTagEditorEditWizardPageFrame() override;

  int GetNextStep() override;
  int GetPreviousStep() override;
  void DoMouseWhellScroll(int ADelta) override;

  // Structure.
  void SetTagWidth(int AWidth) { FQTWTagWidth = AWidth; }
  int TagWidth() const { return FQTWTagWidth; }
  void AddTab(const QString &AName);
  void ClearTabs();
  int TabCount() const { return int(FTabs.size()); }
  int GetTabIndexByName(const QString &AName) const;
  TTabParentControl &Tab(int AIndex) const { return *FTabs.at(size_t(AIndex)); }
  void ShowTab(int ATab);
  int ActiveTabIndex() const { return FActiveTabIndex; }
  // Makes the field's control on the tab (the first for -1); a key the page holds already is passed over.
  TAbstractContainer *CreateControl(TDTEControlType AType, const QString &AKey, const QString &ALabel, int ATab);

  TAbstractContainer *GetContainerItem(const QString &AKey) const;
  QString GetFieldContent(const QString &AKey) const;
  const std::vector<std::unique_ptr<TAbstractContainer>> &Containers() const { return FControlList; }
  const TSupportedTags &SupportedTags() const { return FSupportedTags; }

  // State.
  void ClearControls(bool AAutoInc);
  bool AnyLockedControls() const;
  // Which of the fields a download may fill are locked on the page (a field the page lacks is not).
  TTrackGetterLockedFields GetLockedFields() const;
  bool AnythingChanged() const;
  int CurrentTrack() const;
  void SetCurrentTrack(int AValue);
  int TotalTrack() const;
  void SetTotalTrack(int AValue);
  void SetAllLocked(bool ALocked);
  void SetSortOrder();
  // What the download windows bring: a picture added to an enabled pictures field (front cover, lead artist); the
  // biography as the biography field's text, lyrics that are not empty as the lyrics field's. Each is an edit.
  void ApplyAlbumPictureFromPlugin(const QString &APicture);
  void ApplyArtistPictureFromPlugin(const QString &APicture);
  void ApplyBiographyFromPlugin(const QString &ABiography);
  void ApplyLyricsFromPlugin(const QString &ALyrics);
  void CapitalizeAllFields();
  void SetAllFilesRunning(bool AValue) { FAllFilesRunning = AValue; }
  void SetActiveEditingComponents();

  // Loading and caching.
  void LoadFile(const QString &AFilename, const QString &ACacheName, int ATrackDelta, bool AGetOrgFilename,
                bool AAutoInc, bool AAutoSetSort, bool AIsFirst, int AID, bool AUseDBOnly, bool AAutoSetTotalTracks,
                int ANumberOfTracks, int AThisTrackNumber, bool ADoNotUseCache);
  // Raises nothing: a failed write is shown, its partial caches removed and the file left unflagged.
  bool CacheFile(bool ASaveID3v1, bool ASaveLyrics3);
  // The page's edit held in memory, for the save: no cache is written and this file's caches go; the file is
  // flagged. None (the failure shown) when the values could not be read.
  std::optional<TTagWriteItem> TakeEdit(bool ASaveID3v1, bool ASaveLyrics3);
  // The list index of the file the page shows.
  int ThisTrackNumber() const { return FThisTrackNumber; }
  void RemoveCacheFile();
  void UpdateID32ObjectForSave(TQWJAudioFile &AF);
  void AutoTrackNumbering(int AInitialTrack, bool AUseTotal);

  const QString &CurrentFilename() const { return FCurrentFilename; }
  bool WorkingWithDatabase() const { return FWorkingWithDatabase; }
  const QString &FileFormatString() const { return FFileFormatString; }
  // The text a failed cache write showed last (for the tests).
  const QString &LastCacheError() const { return FLastCacheError; }
  // Tells the messages of the page (none: the message box).
  std::function<void(const QString &)> ShowMessage;

  // The page's actions, bound to the field controls' buttons.
  QAction *AddPictureAction, *EditPictureAction, *RemovePictureAction, *ExtractPictureAction;
  QAction *AddCOMMAction, *EditCOMMAction, *RemoveCOMMAction;
  QAction *AddTXXXAction, *EditTXXXAction, *RemoveTXXXAction;
  QAction *EditMultipleArtistsAction;
  QAction *actLoadLyrics, *actSaveLyrics, *actAddTimeStamp, *actDeleteTimeStamp, *actLoadBIO, *actSaveBIO;
  QAction *actBPMCounter, *actAutoBPM;
  // Where the page asks for files (the text and picture dialogs); none: a file dialog opened on the page, its
  // answer handed on when it closes. An empty name is a cancelled dialog.
  std::function<void(bool ASave, const QString &ASuggested, const QString &AFilter, std::function<void(const QString &)>)>
      AskFile;
  // The player's position for a lyrics time stamp ("[01:23]"); none: the player's.
  std::function<QString()> TimeStamp;

  // A lyrics line with the time stamp put in: after its leading bracket groups when it holds "[" and "]", else in
  // front of it.
  static QString LineWithTimeStamp(const QString &ALine, const QString &AStamp);
  // The time stamp around the caret (ACaret characters left of it) taken out of the line; the line as it was
  // when none is there.
  static QString LineWithoutTimeStamp(const QString &ALine, int ACaret);

private:
  // The change handler of an artist, album, title or album-artist field: its sort order follows.
  void BindSortOrder(TComboBoxContainer &ASource, const QString &AKey);
  void LoadTextInto(const char *AKey, const char *AJournal);
  void ApplyPluginPicture(const QString &APicture, const QString &ADescription, quint8 AType);
  void ApplyPluginText(const char *AKey, const QString &AText);
  void SaveTextOf(const char *AKey, const QString &AError);
  void AddTimeStamp();
  void DeleteTimeStamp();
  void ExtractPicture();
  void File(bool ASave, const QString &ASuggested, const QString &AFilter, std::function<void(const QString &)> AThen);

  TSupportedTags ComputeSupportedTags() const;
  void LoadField(TAbstractContainer &AC, const TQWJAudioFile &ACurrent, const TQWJAudioFile &AStored,
                 bool AGetOrgFilename, bool AAutoInc, bool AIsFirst, int ATrackDelta, int ANumberOfTracks);
  void SaveField(TAbstractContainer &AC, TQWJAudioFile &AF);
  void LoadPictures(TAbstractContainer &AC, const TQWJAudioFile &ACurrent);
  void SavePictures(TAbstractContainer &AC, TQWJAudioFile &AF);
  void FillInfoItem(const TQWJAudioFile &AStored, const TQWJAudioFile &ACurrent);
  void ShowFileInformation();
  void DoCapitalize(QObject *ASender);
  void Message(const QString &AText);
  QString CacheBase() const;
  bool AllCachesWritten(TQWJAudioFile &AF, bool ASaveID3v1, bool ALyrics3);
  // The page's values laid into the file's (or its cache's, or its row's) tags; ALyrics3 tells whether a Lyrics3
  // tag goes with them. None (the failure shown) when they could not be read.
  std::unique_ptr<TQWJAudioFile> BuildEdit(bool ASaveLyrics3, bool &ALyrics3);

  ITagEditor *FEditor;
  TTagEditorPageServices FServices;
  QStackedWidget *FStack;
  std::vector<std::unique_ptr<TTabParentControl>> FTabs;
  std::vector<std::unique_ptr<TAbstractContainer>> FControlList;
  QHash<QString, TAbstractContainer *> FContainersByKey;
  // The tag kinds each container's field is written to, by the list's order (made on first use).
  std::vector<TTESupportTagRecord> FFieldSupport;
  std::vector<QWidget *> FRepaintList;
  TDTECreatorHooks FHooks;
  int FQTWTagWidth = 600;
  int FActiveTabIndex = 0;
  TSupportedTags FSupportedTags;
  QString FCurrentFilename, FCurrentCacheName;
  QString FCacheMainDirectory;
  int FThisTrackNumber = 0;
  int FActiveDatabaseID = -1;
  bool FUseDBOnly = false, FWorkingWithDatabase = false;
  bool FUsingID32Cache = false, FUsingID31Cache = false;
  bool FAutoSetSortOrder = false;
  bool FAllFilesRunning = false;
  bool FFileHasLyrics3 = false;
  bool FLoading = false;
  QString FFileFormatString;
  QString FLastCacheError;
  QStringList FPictureFiles;
  // The file as LoadFile read it from disc (not from a cache or the library), until a cache is written over it.
  std::unique_ptr<TQWJAudioFile> FLoadedFile;  // written into the cache folder while loading; removed with the page
};

} // namespace tavrin

#pragma once

// The data-entry grid as a host places it: one row per track, one column per tag field of a field template, over
// a TDataEnterModel (never a widget per cell). The frame owns the in-place edit session (one editor at a time,
// Enter / Shift+Enter / Ctrl+Enter to end it and move, Escape to cancel), the keyboard, the pop-up and header
// menus, the toggles the settings keep, and the editing commands. The host creates it, sets the working mode and
// its file list, loads a field template, fills the rows and reads them back.
//
//   TDataEnterFrame frame(window);
//   frame.SetWorkingMode(wmAudioFiles);
//   frame.AssignFileList(&files);
//   frame.LoadSettings(templateFile, ttTagEditor);
//   frame.Model().SetRows(rows);
//   frame.StoreOriginalData();

#include "core/xml/TemplateParser.h"  // TTemplateType
#include "viewkit/grid/DataEnterModel.h"
#include "viewkit/grid/lookup/MusicBrainzLookup.h"
#include "ui/forms/ProgressForms.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QTableView;
class QToolBar;

namespace tavrin {

class TFN2TParsers;
class TPluginXMLParser;
class TZQFN2TClass;
class TSelectEditFieldsForm;
class TPropertyEditLink;
class TToolFileList;
class TDataEnterGridView;
struct TTrackGetterLockedFields;

// What the grid asks of dialogs: the editors of the multi-line fields (lyrics, involved people, musician credits,
// comments, pictures, biography) and the filename-to-tag dialogs. This base, which a frame starts with, says each
// is not available; its host gives the dialogs it has (the tag editor's windows give its own,
// TProgramDataEnterServices). The grid parses by the filename-to-tag engine itself (Parsers()).
class TDataEnterServices
{
public:
  virtual ~TDataEnterServices() = default;
  // Opens the field's editor over the cell's text; ADone gets the new text when the user confirms.
  virtual void EditField(QWidget *AOwner, const QString &AKey, const QString &AText,
                         std::function<void(const QString &AText)> ADone);
  // "Custom Extraction" over a cell's text by the grid's extraction engine; ADone gets the pattern the user
  // confirmed (possibly empty).
  virtual void ExtractCustom(QWidget *AOwner, const QString &AText, TZQFN2TClass &AEngine,
                             std::function<void(const QString &APattern)> ADone);
  // "Edit Template" over a row's filename-to-tag template; ADone gets the edited template when the user confirms.
  virtual void EditFN2TTemplate(QWidget *AOwner, const QString &AFilename, const QString &ATemplate,
                                std::function<void(const QString &ATemplate)> ADone);
  // "Edit Subtracks": the subtrack editor over one file, its save waiting for the grid's tag write. ADone is told
  // once, when it closed, whether the user finished it and the subtracks' average beats per minute.
  virtual void EditSubtracks(QWidget *AOwner, const QString &AFilename,
                             std::function<void(bool AProcessed, int ABPM)> ADone);
};

// What measures the beats per minute for "Calculate BPM": the whole file when AEnd is below 0, else the range from
// AStart to AEnd seconds; 0 when no tempo was found. Called on a worker. The frame measures with the service
// layer's beat detection unless given another; without one the command says it is not available.
using TGridBPMDetector = std::function<double(const QString &AFilename, double AStart, double AEnd, int AMinBPM)>;

class TDataEnterFrame : public QWidget
{
  Q_OBJECT

public:
  explicit TDataEnterFrame(QWidget *AParent = nullptr);
  ~TDataEnterFrame() override;

  TDataEnterModel &Model() { return *FModel; }
  const TDataEnterModel &Model() const { return *FModel; }
  QTableView *Grid() const;
  // The filename-to-tag parsing of Extract and Filename to Tag: the program's engine unless the host gives others.
  TFN2TParsers &Parsers() { return *FParsers; }
  void SetParsers(std::unique_ptr<TFN2TParsers> AParsers);
  // The dialogs the cells' buttons and Custom Extraction open; nullptr puts the base back (none available).
  TDataEnterServices &Services() { return *FServices; }
  void SetServices(std::unique_ptr<TDataEnterServices> AServices);

  void SetWorkingMode(TWorkingMode AMode);
  TWorkingMode WorkingMode() const { return FModel->WorkingMode(); }
  // The host's files: row i belongs to the item its slot 95 names. Not owned.
  void AssignFileList(TToolFileList *AList);
  // The host's Cancel button. Escape while a cell is edited is the editor's (it takes the key), never the host's.
  void SetCancelButton(QPushButton *AButton) { FCancelButton = AButton; }
  QPushButton *CancelButton() const { return FCancelButton; }
  void SetShouldSaveColumnsOnDestroy(bool AValue) { FShouldSaveColumnsOnDestroy = AValue; }

  // Builds the columns from the field template; a template that cannot be read gives way to the default
  // tag-editor template.
  void LoadSettings(const QString &ATemplate, TTemplateType AType);
  QString ActiveTemplate() const { return FActiveTemplate; }
  void ReadEditorColors();
  void InitForCDA();
  bool ResultSelected() const { return FModel->rowCount() > 0; }
  void StoreOriginalData() { FModel->StoreOriginalData(); }
  const std::vector<int> &DeletedList() const { return FDeletedIDList; }

  // The grid's selection in row order, the focused cell.
  std::vector<int> SelectedRows() const;
  int FocusedRow() const;
  int FocusedColumn() const;
  void FocusCell(int ARow, int AColumn);
  // Without a focused cell (the rows were loaded anew), the first shown cell of the first selected row, else of
  // the first row, becomes focused: false when the grid has no row or no shown column.
  bool FocusFirstCell();

  // The in-place edit session.
  bool EditFocusedCell(const QString &AFirstText = {});
  bool Editing() const { return FEditLink != nullptr; }
  QWidget *EditControl() const;
  // 1: end and go to the row below, 2: the row above, 0: stay.
  void EndEdit(int AParam);
  void CancelEdit();
  // Whether the cell may be edited in place (dialog fields and refused fields may not).
  bool EditingAllowed(int ARow, int AColumn) const;

  // Cell buttons: the artists and the multi-value fields open their dialogs, the sort-order cells take the sort
  // order of their text, the template cell opens Edit Template. A button shows on the focused cell and on the
  // cell under the mouse; Ctrl+Enter presses the focused cell's.
  bool HasCellButton(int ARow, int AColumn) const;
  void PressCellButton(int ARow, int AColumn);
  // The button of a cell in the grid's viewport; empty when it has none.
  QRect CellButtonRect(const QModelIndex &AIndex) const;

  // Commands of the menus and keys.
  void ApplyToColumn(bool ADown);
  void AutoTrack(bool ADown);
  void Copy();
  void Cut();
  void Paste();
  void Undo();
  void CopyToExcel(int AMode);
  void PasteFromClipboard(bool AFromFirstRow);
  void SwitchWith(const QString &AKey);
  void DeleteSelectedCells();
  void AddTrack();
  void RemoveTracks();
  void MoveSelectionUp();
  void MoveSelectionDown();
  void ExtractMultipleArtists();
  void ExtractByPattern(const QString &APattern);
  // Filename to tag over the selected rows (all rows when none is selected), cells stamped as its. Verbose: a
  // row whose name several templates fit waits for the user's choice, the rows after it with it.
  void RunFilenameToTag(bool AVerbose);
  // The row's own template ("cn_template"), or with AGuess the best one, applied to its file's name; answers
  // whether it fit (slot 94).
  bool ApplyFN2TTemplateToRow(int ARow, bool AGuess);
  // Every row by the template that fits its file best.
  void AutoGuessTemplates();
  void EnableSorting();
  void AutoFitColumns();
  void SaveColumns();
  void LoadColumnTemplate(const QString &ATemplate, bool ASaveFirst);
  // "Edit...": the columns as they are go into the active template, which "Select Active Edit Fields" then edits;
  // after OK the grid shows the template the window answered, its rows kept, one undo snapshot taken. Answers
  // the window (none without an active template).
  TSelectEditFieldsForm *CustomizeColumns();
  // Fills the header menu: Edit..., Auto-Fit Columns, the templates of the frame's kind.
  void BuildHeaderMenu(QMenu &AMenu);
  QMenu *CellMenu() const { return FCellMenu; }
  const QString &SelectedFilename() const { return FSelectedFilename; }

  // The frame's actions by object name ("ApplyAction", "SaveID3v1Action", ...).
  QAction *Action(const QString &AName) const;
  // A bar of the grid's "Active Settings:" toggles (ID3v1, Lyrics3, automatic sort order, capitaliser, automatic
  // extraction of multiple artists) for the window below the grid, named "ActiveSettingsBar".
  QToolBar *CreateActiveSettingsBar(QWidget *AParent) const;
  // The texts of the empty grid (header, hint) for the working mode.
  QStringList EmptyTexts() const;

  bool GridKeyPress(class QKeyEvent *AEvent);

  // Look-ups. An information plug-in's answer (AContent, or AModel when given, which stays the caller's) fills the
  // rows under the overwrite mode, cells stamped as looked up, one undo snapshot first: one album gives its tracks
  // row by row (of the CD chosen when it has several), several albums one album per row. AFileList, when given,
  // becomes the grid's file list and bounds the rows. The rows must be loaded before. Answers true when the answer
  // holds no album or its first album no track; an answer that cannot be read is told to the user and changes
  // nothing (false).
  bool PopulateFromXML(const QString &AContent, TToolFileList *AFileList, TPluginXMLParser *AModel,
                       int AStoredCDIndex);
  // The rows as a plug-in answer model: one album from the first row, one track per row.
  void ExportAsXML(TPluginXMLParser &AModel) const;
  // The rows written into the tag caches of AExternalFileList's items (the grid's file list when none) under the
  // grid's save ID3v1 and Lyrics3 switches, leaving the locked fields (DataEnterCreateCacheFiles); a row that
  // fails is told to the user and the others are written. False when some row failed or there was no list.
  bool CreateCacheFiles(const TTrackGetterLockedFields &ALockedFields, TToolFileList *AExternalFileList = nullptr);
  void SetForcedOverwriteMode(bool AValue) { FModel->SetForcedOverwriteMode(AValue); }
  void SetDoNoAdjustTrackNumbers(bool AValue) { FDoNoAdjustTrackNumbers = AValue; }
  void SetForceAdjustNodeCount(bool AValue) { FForceAdjustNodeCount = AValue; }
  // The CD of a several-CD answer the rows were filled from (-1: all tracks).
  int WorkingCDIndex() const { return FWorkingCDIndex; }
  // The album picture of the last answer, when it named a file that is there.
  const QString &DownloadedAlbumPicture() const { return FDownloadedAlbumPicture; }
  // Who picks the CD of a several-CD answer (CD count, the selected row's CD) when the host keeps none; without
  // one the selected row's CD is taken, else the first.
  void SetSelectCD(std::function<int(int ACDCount, int ACurrentCD)> ASelect) { FSelectCD = std::move(ASelect); }
  // PopulateFromXML over an answer that the host keeps alive meanwhile: a several-disc answer whose opening
  // track names its disc, while the selected row names none, asks in the "Select CD" window first (the window
  // opens over the frame; nothing waits); an answer of one disc takes it unasked. ADone gets PopulateFromXML's
  // answer.
  void PopulateFromAnswer(std::shared_ptr<TPluginXMLParser> AModel, TToolFileList *AFileList,
                          std::function<void(bool)> ADone);

  // Where the PUID calculation and the MusicBrainz look-ups go, with the AcoustID key.
  void SetLookupAddresses(const musicbrainz::TServiceAddresses &AAddresses) { FLookupAddresses = AAddresses; }
  const musicbrainz::TServiceAddresses &LookupAddresses() const { return FLookupAddresses; }
  // The PUIDs of the selected rows (all rows when none is selected) that have none, calculated in a thread
  // behind the progress window "Calculating MusicBrainz PUIDs": each one goes into its rows as it comes, stamped
  // as looked up. ADone runs when the calculation has ended (at once when no row lacks one).
  void MBIdentifySelectedTracks(std::function<void()> ADone = {});
  bool CalculatingPUIDs() const { return FCalculatingPUIDs; }
  // Artist, artist sort order, album and title of the tracks from MusicBrainz by their PUIDs, row k from track
  // k of the answer, under the overwrite mode, one undo step. Rows without a PUID are offered the calculation
  // first. Runs in a thread behind a progress window; a look-up that fails or times out says so and changes
  // nothing.
  void GetDataFromMusicBrainz();
  bool LookingUp() const { return FMBLookup != nullptr; }
  // The files and the lengths (whole seconds, as the rows hold them) of the selected rows when two or more are
  // selected, else of every row, joined by "|" (a look-up's track input).
  QString GetFileListPipeSeparated() const;
  QString GetLengthListPipeSeparated() const;
  // One item per row: its file and its PUID; AAlbum ends as the last row's album.
  // "Calculate BPM" over the selected rows (every row when none is selected), one undo snapshot first: each row's
  // file, or over subtracks each row's time range of the source file, is measured on a worker behind a progress
  // window with Cancel; a tempo found goes rounded into the row's BPM cell. ADone runs when the run has ended.
  void CalculateBPM(std::function<void()> ADone = {});
  void SetBPMDetector(TGridBPMDetector ADetector);
  bool CalculatingBPM() const { return FCalculatingBPM; }
  // The file the subtrack rows are parts of and its length in seconds (the last row's range ends there).
  void SetSubtrackSource(const QString &AFilename, int ALength)
  {
    FSubtrackFilename = AFilename;
    FTotalFileLength = ALength;
  }
  void GetAlbumPUIDList(std::vector<TAlbumPUIDItem> &AList, QString &AAlbum) const;
  // The PUIDs into the rows of those files (stamped as looked up).
  void UpdatePUIDS(const std::vector<TAlbumPUIDItem> &AList);
  // The file a row stands for.
  QString RowFile(int ARow) const;

Q_SIGNALS:
  void DownloadAlbum();
  void ChangeTrack();
  void DisableTab();
  void EnableTab();

private:
  void CreateActions();
  void CreateMenus();
  // The Custom submenu: the user's extraction patterns, then Edit Templates...
  void FillCustomExtractMenu(QMenu &AMenu);
  void UpdateFocusActions();
  void OpenFieldDialog(int ARow, int AColumn);
  // The subtrack editor over the selected file; a finished edit gives a first selected row without a tempo its
  // subtracks' average.
  void EditSubtracks();
  void EditMultipleArtists(int ARow);
  void SetEditShortcuts(bool AOn);
  void FinishEdit();
  void MoveSelection(int ADistance);
  std::vector<int> TargetRows(bool ADown) const;
  // The parsed values into their columns; numbers that are no number become ANumberDefault.
  void WriteParsedValues(int ARow, const QStringList &AValues, int ANumberDefault);
  // Filename to tag's values into a row, stamped and corrected as its.
  void WriteFilenameToTagValues(int ARow, const QStringList &AValues);
  struct TFilenameToTagRun;
  void ContinueFilenameToTag(const std::shared_ptr<TFilenameToTagRun> &ARun);
  void WriteRowTemplate(int ARow, const QString &ATemplate);

  TDataEnterModel *FModel = nullptr;
  TDataEnterGridView *FGrid = nullptr;
  bool FCalculatingBPM = false;
  TGridBPMDetector FBPMDetector;
  QString FSubtrackFilename;
  int FTotalFileLength = 0;
  TToolFileList *FFileList = nullptr;
  QPointer<QPushButton> FCancelButton;
  QString FActiveTemplate;
  TTemplateType FType = ttUndefined;
  bool FShouldSaveColumnsOnDestroy = true;
  std::vector<int> FDeletedIDList;
  std::unique_ptr<TPropertyEditLink> FEditLink;
  QPersistentModelIndex FEditIndex;
  QMenu *FCellMenu = nullptr;
  QMenu *FSwitchMenu = nullptr;
  QString FCDDrive;
  // The focused row's file when the audio analyser can take it (an MPEG or FLAC file that is there).
  QString FSelectedFilename;
  int FSortColumn = -1;
  Qt::SortOrder FSortOrder = Qt::AscendingOrder;
  // Texts written by filename to tag are corrected by its own rules.
  bool FFN2TCapitalization = false;
  std::unique_ptr<TFN2TParsers> FParsers;
  std::unique_ptr<TDataEnterServices> FServices;
  bool FDoNoAdjustTrackNumbers = false;
  bool FForceAdjustNodeCount = false;
  int FWorkingCDIndex = -1;
  QString FDownloadedAlbumPicture;
  std::function<int(int ACDCount, int ACurrentCD)> FSelectCD;
  void StartMusicBrainzLookup();
  void MusicBrainzLookupFinished(const std::vector<int> &ARows);
  musicbrainz::TServiceAddresses FLookupAddresses;
  bool FCalculatingPUIDs = false;
  std::unique_ptr<TMBDownloadWaitThread> FMBLookup;
  QPointer<TSmallProgressForm> FMBProgress;
};

} // namespace tavrin

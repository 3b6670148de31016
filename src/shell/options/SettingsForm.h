#pragma once

// The options dialog: a grouped page list at the left, the chosen page at the right, OK and Cancel. Opening it
// reads every setting into a record of control values (SettingsControlTable); a page's widgets are made when it
// is first shown and write into the record as they change; OK checks the values, writes the record and the
// dialog's own steps, refreshes the session and tells the player when its settings changed.

#include "core/files/CharacterReplacements.h"
#include "core/helpers/ExtractArtistsListHandler.h"
#include "platform/audio/AudioOutput.h"
#include "shell/options/AutoCorrectionSettings.h"
#include "shell/options/FilenameToTagSettings.h"
#include "shell/options/OptionsPages.h"
#include "shell/options/SmallSettingsDialogs.h"
#include "tags/vorbis/VorbisTagContentHandler.h"
#include "shell/options/SettingsControlTable.h"
#include "ui/forms/UIBaseForm.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <map>

class QAbstractButton;
class QPushButton;
class QFormLayout;
class QLabel;
class QStackedWidget;
class QThread;
class QStandardItemModel;
class QTreeView;
class QVBoxLayout;

namespace tavrin {

class TExternalApplicationsPage;
class TWindowsXPStaticListView;
class TRegTavrin;

class TSettingsForm : public TUIBaseForm
{
  Q_OBJECT

public:
  using TDone = std::function<void(int AResult)>;

  // Opens the dialog (window-modal, returns at once) on the page; ADone gets QDialog::Accepted or Rejected
  // after the dialog has saved (on OK) and before it is freed.
  static TSettingsForm *ShowSettings(int APage, TDone ADone = {}, QWidget *AOwner = nullptr);
  // The download plug-ins page with the given download type chosen.
  static TSettingsForm *ShowPluginOptions(int AType, TDone ADone = {}, QWidget *AOwner = nullptr);

  explicit TSettingsForm(QWidget *AOwner = nullptr);
  ~TSettingsForm() override;

  // Selects the page's entry in the page list and shows the page; a page without an entry changes nothing.
  void GotoPage(int APage);
  // The page shown, -1 for none (a group heading chosen).
  int ActivePage() const;
  // The page's widget, made on first use.
  QWidget *Page(int APage);
  bool PageBuilt(int APage) const { return FPages.count(APage) > 0; }
  TWindowsXPStaticListView *PageList() const { return FPageList; }
  // The page id of each entry of the page list (-1 for a heading).
  const QList<int> &EntryPages() const { return FEntryPages; }

  const TControlValues &Values() const
  {
    ListDevices();
    return FValues;
  }
  // Changes a control's value as the user would: the record, the control when it exists, and the rules.
  void SetValue(const QString &AObject, const QVariant &AValue);
  QVariant Value(const QString &AObject) const
  {
    ListDevices();
    return FValues.value(AObject);
  }

  // The checks of OK: empty when the values can be saved, else the message naming page and field.
  QString CheckValues(int *APage = nullptr) const;
  // The save steps of OK (without the checks).
  void SaveSettings();
  bool PlayerChanged() const;

  // The dialog's own values beside the table's.
  int StoredXPSorting() const { return FXPSorting; }
  const std::vector<TPlaybackDevice> &Devices() const
  {
    ListDevices();
    return FDevices;
  }
  bool PartyPasswordChanged() const { return FPartyPasswordChanged; }
  bool Synchronizing() const { return FSynchronizing; }
  TExternalApplicationsPage *ApplicationsPage() const { return Apps(); }
  // The file rename wizard's page: what is done with remaining files ("", "*" or file types), the
  // character replacements.
  const QString &RemainingFiles() const { return FRemainingFiles; }
  const QList<TCharacterReplacement> &CharacterReplacements() const
  {
    ReadFiles();
    return FCharacters;
  }
  void SetCharacterReplacements(const QList<TCharacterReplacement> &AList);
  // The library folders of the automatic updating page, checked when updated automatically.
  struct TAutoSyncFolder
  {
    QString Path;
    int VolumeID, VolumePathID;
    bool Checked;
  };
  const QList<TAutoSyncFolder> &AutoSyncFolders() const { return FAutoSync; }
  void SetAutoSyncChecked(int ARow, bool AChecked);
  // The music explorer's top-level groupings in their order: node type and whether it is shown.
  const QList<QPair<int, bool>> &Groupings() const { return FGroupings; }
  // Moves the grouping one place (-1 up, 1 down); false when it cannot move.
  bool MoveGrouping(int ARow, int ADelta);
  // The download plug-ins page: the download type whose plug-ins it shows (-1 before they are first read, and
  // without a plug-in host), those plug-ins with their checks; choosing a type stores the checks of the one left.
  int PluginType() const { return FCurrentPluginIndex; }
  const QList<QPair<QString, bool>> &Plugins() const { return FPlugins; }
  void SetPluginType(int AType);
  void SetPluginChecked(int ARow, bool AChecked);
  // The word replacer's and the capitalizer's rules as edited on their pages; written on OK when the program
  // has an owner of the rules.
  const TAutoCorrectionRules &AutoCorrectionRules() const { return FRules; }
  // The artist split's rules as edited on the multiple artists page: the joining words with the command each
  // stands for, and the names never split (blank lines left out); written to their file on OK.
  struct TArtistSplitRules
  {
    QList<TExtractArtistItem> Commands;
    QStringList Excluded;
  };
  const TArtistSplitRules &ArtistSplitRules() const { return FArtistRules; }
  // The filename-to-tag lists and modes as edited on their page; written on OK when the program has an owner
  // of the engine.
  const TFilenameToTagLists &FilenameToTagLists() const { return FFn2t; }
  // The Vorbis field names as edited on their page.
  TVorbisTagContentHandler &VorbisContents() { return Vorbis(); }

  // A link on the page that shows the target page.
  void AddLink(QVBoxLayout *ALayout, const QString &ACaption, int ATarget);
  // A button on a row of its own, or after ABefore on the same row.
  QPushButton *AddButton(const TOptionsPageBuild &APage, const QString &AName, const QString &ACaption,
                         std::function<void()> AClick, QWidget *ABefore = nullptr);
  // A button that opens the hover actions of the view kind.
  void AddHoverActionsButton(const TOptionsPageBuild &APage, const char *AName, const char *ACaption,
                             THoverActionType AType);

  void done(int AResult) override;

Q_SIGNALS:
  // The tag editors' contents were rebuilt (or the rebuild failed) and the dialog can close again.
  void ContentsSynchronized();

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  // The character replacements read and the Vorbis field names file made when missing: once the dialog has
  // painted, or before when first wanted; not before the dialog shows.
  void ReadFiles() const;
  mutable bool FFilesRead = false;
  bool FFilesQueued = false;

  void AddPageNode(const QString &ACaption, int APage);
  void AddHeading(const QString &ACaption);
  void BuildPageList();
  void ShowEntry(int AEntry);
  QWidget *BuildPage(int APage);
  void BuildRow(const TSettingsControlRow &ARow, QWidget *AParent, QFormLayout *AForm);
  void AddPageExtras(int APage, QWidget *APageWidget, QVBoxLayout *ALayout);
  QWidget *Control(const QString &AObject) const;
  void ShowValue(const TSettingsControlRow &ARow);
  void ValueChanged(const QString &AObject);
  void ApplyValueRules(const QString &AObject);
  void UpdateStates();
  void RestoreWarnings();

  TWindowsXPStaticListView *FPageList;
  QStackedWidget *FStack;
  QLabel *FEmptyPage;
  QList<int> FEntryPages;
  std::map<int, QWidget *> FPages;
  QHash<QString, QPointer<QWidget>> FControls;
  TControlValues FValues;
  bool FShowing = false;

  int FOldPlayerType, FOldPlayerDevice, FOldPlayerBuffer;
  bool FOldAutostartCAD;
  int FXPSorting = 2;
  // The sound devices are listed, and the stored one found among them (the device list's value), when first
  // wanted: by the player page, a change of the device, the save or a caller; not for opening the dialog.
  void ListDevices() const;
  std::vector<TPlaybackDevice> FDevices;
  mutable bool FDevicesListed = false;
  bool FPartyPasswordChanged = false;
  int FCurrentPluginIndex = -1;
  QList<QPair<QString, bool>> FPlugins;
  QStandardItemModel *FPluginModel = nullptr;
  void ReadPlugins();
  void ChangePluginType(int AType);
  void SavePluginSelection();
  void ShowPlugins();
  void BuildPluginsPage(QWidget *APageWidget, QVBoxLayout *ALayout);
  void BuildInstalledPluginsPage(QWidget *APageWidget, QVBoxLayout *ALayout);
  // The tag editors' contents of the database page: the values the editors offer per field, applied or rebuilt
  // from the library; while the rebuild runs, OK and Cancel wait for its end.
  void BuildContentsPage(QWidget *APageWidget, QVBoxLayout *ALayout);
  void SynchronizeContents();
  TAutoCorrectionRules FRules;
  QStandardItemModel *FWordModel = nullptr;
  void BuildWordReplacerPage(QWidget *APageWidget, QVBoxLayout *ALayout);
  void BuildCapitalizerPage(QWidget *APageWidget, QVBoxLayout *ALayout);
  void ShowWords(int ACurrent);
  TArtistSplitRules FArtistRules;
  QStandardItemModel *FArtistModel = nullptr;
  void BuildArtistSplitPage(QWidget *APageWidget, QVBoxLayout *ALayout);
  void ShowArtistCommands(int ACurrent);
  void SaveArtistSplitRules() const;
  TFilenameToTagLists FFn2t;
  QStandardItemModel *FFn2tModels[4] = {};
  void BuildFilenameToTagPage(QWidget *APageWidget, QVBoxLayout *ALayout);
  void ShowFilenameToTagList(int AList, int ACurrent);
  bool FSynchronizing = false;
  QPointer<QThread> FSyncThread;
  // The program list and the Vorbis field names are read when first wanted: by their page, the checks of OK or
  // the save; an untouched list is saved as it was read.
  TExternalApplicationsPage *Apps() const;
  TVorbisTagContentHandler &Vorbis() const;
  mutable TExternalApplicationsPage *FApps = nullptr;
  QString FRemainingFiles, FRemainingTypes;
  QList<TCharacterReplacement> FCharacters;
  QStandardItemModel *FCharacterModel = nullptr;
  void BuildRenamePage(QWidget *APageWidget, QVBoxLayout *ALayout);
  void ShowCharacters();
  void BuildVorbisPage(QWidget *APageWidget, QVBoxLayout *ALayout);
  void BuildGroupingsPage(QWidget *APageWidget, QVBoxLayout *ALayout);
  void ShowGroupings(int ACurrent);
  QList<QPair<int, bool>> FGroupings;
  QStandardItemModel *FGroupingModel = nullptr;
  QTreeView *FGroupingView = nullptr;
  void BuildAutoSyncPage(QWidget *APageWidget, QVBoxLayout *ALayout);
  QList<TAutoSyncFolder> FAutoSync;
  QStandardItemModel *FAutoSyncModel = nullptr;
  mutable TVorbisTagContentHandler FVorbisContents;
  mutable bool FVorbisRead = false;
  mutable bool FVorbisLoaded = false;
};

} // namespace tavrin

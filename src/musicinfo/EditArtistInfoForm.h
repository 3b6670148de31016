#pragma once

// "Edit Artist/Group Information": the dialog in which the user edits what the library knows about one artist:
// person or group, home country, born name, formed and disbanded years and dates, web page, sort order, picture,
// the biography (rich text), and eight lists of related artists, one name a line. Nothing is stored before OK;
// OK stores the picture, the information, the relations and the videos together, and a changed sort order goes
// into the rows of the artist's tracks. Removing a video takes it from the list only: Cancel leaves every stored
// video where it was.
//
//   TEditArtistInfoForm::EditArtistInfo(owner, module, 12, "Abba", 0, [](bool AStored) { ... });

#include "viewkit/artists/ArtistInfoEditor.h"
#include "musicinfo/MIBDataModule.h"
#include "services/musicinfo/tagging/MIBApplyArtistInformation.h"
#include "services/online/plugins/ArtistInformation.h"
#include "ui/forms/UIBaseForm.h"

#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTabWidget;
class QTextEdit;
class QTreeView;

namespace tavrin {

class TArtistInfoPUIDDownloadThread;
class TPluginController;
class TMIBHtmlEdit;
struct TPUIDItem;

// The plug-ins the fingerprint download asks (the program's controller); without them the command is not available.
using TFingerprintPlugins = std::function<TPluginController *()>;

class TEditArtistInfoForm : public TUIBaseForm
{
  Q_OBJECT

public:
  // The relation pages, in page order (pages 1 to 8): the component names, the caption and the kinds.
  struct TRelationPage
  {
    const char *TabName;
    const char *MemoName;
    const char *Caption;
    TArtistRelationKind Kind;
  };
  static const std::array<TRelationPage, 8> &RelationPages();

  TEditArtistInfoForm(QWidget *AOwner, IArtistInfoData &AModule, TFingerprintPlugins APlugins = {});
  ~TEditArtistInfoForm() override;

  // Opens the dialog on the artist and page (window-modal, no event loop of its own); ADone(true) once OK
  // stored the edits.
  static TEditArtistInfoForm *EditArtistInfo(QWidget *AOwner, IArtistInfoData &AModule, int AArtistID,
                                             const QString &AArtistName, int ADefaultTab,
                                             std::function<void(bool)> ADone, TFingerprintPlugins APlugins = {});

  void LoadArtist(int AArtistID, const QString &AArtistName);
  // What OK does once the sort-order question (when asked) was answered Yes: everything stored. A database
  // refusal is thrown; the dialog then stays open with the edits.
  void SaveChanges();

  // The picture the box shows (a file; empty when the box was emptied).
  QString PictureFile() const { return FPictureFile; }
  void SetPictureFile(const QString &AFilename);

  QTabWidget *PageControl() const { return FPages; }
  QRadioButton *IsArtistRadioButton() const { return FIsArtist; }
  QRadioButton *IsGroupRadioButton() const { return FIsGroup; }
  QComboBox *CountryComboBox() const { return FCountry; }
  QLineEdit *BornEdit() const { return FBorn; }
  QLineEdit *FormedYearEdit() const { return FFormedYear; }
  QLineEdit *DisbandedYearEdit() const { return FDisbandedYear; }
  QLineEdit *FormedMaskEdit() const { return FFormedDate; }
  QLineEdit *DisbandedMaskEdit() const { return FDisbandedDate; }
  QLineEdit *ArtistURLEdit() const { return FURL; }
  QComboBox *ArtistSortOrderComboBox() const { return FSortOrder; }
  QTextEdit *BiographyEdit() const;
  QLabel *FormedLabel() const { return FFormedLabel; }
  QLabel *DisbandedLabel() const { return FDisbandedLabel; }
  QPlainTextEdit *RelationMemo(int APage) const { return FMemos[size_t(APage - 1)]; }
  QTreeView *VideoList() const { return FVideoList; }
  // The list as it stands: ID -1 for a video added in the dialog.
  std::vector<TVideoItem> Videos() const;
  void AppendVideo(const TVideoItem &AItem);
  // The panel with "Get Artist..." that sits on the active relation page.
  QWidget *RelationToolbar() const { return FRelationToolbar; }
  // "Get Artist...": the chosen name as a new line of the active relation page.
  void AppendToActiveRelationPage(const QString &AName);
  // A picture dropped on the picture panel, or pasted: kept in a file of its own and shown.
  bool TakePicture(const QMimeData *AData);
  QPushButton *OKButton() const { return FOK; }
  QPushButton *CancelButton() const { return FCancel; }
  QAction *Action(const QString &AName) const;
  // "Apply...": what the tags of the artist's files get: name, web page, sort order, the biography without its
  // emphasis, and the picture shown.
  TMIBArtistInfoRecord TagRecord() const;
  // "Artist/Group Information": the download window for the artist's name, its answer merged.
  void DownloadArtistInfo();
  // "Artist/Group Picture": the picture search for the artist; the picture picked is shown (stored on OK).
  void DownloadArtistPicture();
  // A downloaded artist into the fields (nothing stored before OK): the texts and lists it holds replace the
  // shown ones, years above 0 are set, its kind is checked, unless AStoredIsGroup: a group stays a group.
  void MergeDownloadedArtist(const TArtistInformationResult &AResult, bool AStoredIsGroup);
  // "By acoustic fingerprints": the first plug-in chosen for artist information by fingerprint asked by the ids of
  // the artist's files (calculated by fpcalc where missing), its answer merged (relations appended); the ids found
  // go into the library rows and, through the tag writer, into the files. "No results found" when it gave none.
  void DownloadByPUID();
  // A plug-in's artist answer into the fields: texts replace when not empty, years above 0, the kind (a group stays
  // a group), the aliases replace, similar artists, group members and member-of are appended.
  void MergeArtistAnswer(const QString &AXML, bool AStoredIsGroup);
  bool PUIDDownloadRunning() const { return FPUIDThread != nullptr; }

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void UpdateLabels();
  void UpdateVideoActions();
  void ApplyToTags();
  void MoveVideo(int ADelta);
  void PlaceRelationToolbar(int APage);
  void UpdatePastePicture();
  // The edit or combo box in focus on the first page; nullptr for any other control.
  QLineEdit *FocusedEdit() const;
  void UpdateTabCaptions();
  void OKClicked();
  void ChoosePicture();
  void PastePicture();
  void LoadBiographyFromFile();
  // A picture kept in the private temporary folder for the box (the stored one, a pasted one).
  QString KeepPicture(const QByteArray &ABytes, const QString &AExtension);
  QAction *AddAction(QWidget *AHost, const char *AName, const QString &ACaption, std::function<void()> AHandler);
  void NotAvailable(const char *AActionName);
  void PUIDDownloadEnded();
  void StorePUIDs(const std::vector<TPUIDItem> &AItems);

  IArtistInfoData &FModule;
  TFingerprintPlugins FPlugins;
  int FArtistID = -1;
  QString FArtistName;
  QString FInitialPicture;
  QString FPictureFile;
  QString FStoredPicturePath;
  QString FOldSortOrder;
  QString FLoadedBiography;
  QStringList FOwnFiles;  // the pictures this dialog wrote, removed with it

  QTabWidget *FPages = nullptr;
  QRadioButton *FIsArtist = nullptr;
  QRadioButton *FIsGroup = nullptr;
  QComboBox *FCountry = nullptr;
  QLabel *FBornLabel = nullptr;
  QLineEdit *FBorn = nullptr;
  QLabel *FFormedLabel = nullptr;
  QLineEdit *FFormedYear = nullptr;
  QLineEdit *FFormedDate = nullptr;
  QLabel *FDisbandedLabel = nullptr;
  QLineEdit *FDisbandedYear = nullptr;
  QLineEdit *FDisbandedDate = nullptr;
  QLineEdit *FURL = nullptr;
  QComboBox *FSortOrder = nullptr;
  QLabel *FPicture = nullptr;
  TMIBHtmlEdit *FBiography = nullptr;
  QString FShownDocument;  // the biography as stored from the editor right after loading
  QTreeView *FVideoList = nullptr;
  QStandardItemModel *FVideos = nullptr;
  QWidget *FRelationToolbar = nullptr;
  QWidget *FImagePanel = nullptr;
  std::array<QPlainTextEdit *, 8> FMemos{};
  QPushButton *FOK = nullptr;
  QPushButton *FCancel = nullptr;
  QList<QAction *> FActions;
  std::unique_ptr<TArtistInfoPUIDDownloadThread> FPUIDThread;
  QPointer<QProgressDialog> FPUIDProgress;
  bool FStoredIsGroup = false, FCancelledPUID = false, FResultsFound = false;
};

// The dialog as the artist browser and the pages' controller ask for it, its fingerprint download on APlugins.
class TEditArtistInfoService : public IArtistInfoEditor
{
public:
  explicit TEditArtistInfoService(TFingerprintPlugins APlugins = {}) : FPlugins(std::move(APlugins)) {}
  void EditArtistInfo(QWidget *AOwner, IArtistInfoData &AModule, int AArtistID, const QString &AArtistName,
                      int ADefaultTab, std::function<void()> ASaved) override
  {
    TEditArtistInfoForm::EditArtistInfo(
        AOwner, AModule, AArtistID, AArtistName, ADefaultTab,
        [ASaved = std::move(ASaved)](bool AStored) {
          if (AStored && ASaved)
            ASaved();
        },
        FPlugins);
  }

private:
  TFingerprintPlugins FPlugins;
};

} // namespace tavrin

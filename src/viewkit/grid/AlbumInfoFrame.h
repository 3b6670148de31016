#pragma once

// The panel of album-wide values beside a track grid: album, subtitle, album artist, genre, publisher, release
// type, catalog number, release year, review, the two sort orders and the album picture. The host reads and
// writes it as one TStaticAlbumData and decides what the values do; the panel only edits: it fills its lists,
// corrects a text on leaving its field (when the host's capitalizer toggle is on), lays out its rows, computes
// sort orders and takes pictures from a file, the clipboard or a drop.
//
//   TAlbumInfoFrame panel(window);
//   panel.InitContents(cachedValues);
//   panel.SetContent(data);           // also kept as OriginalData()
//   connect(&panel, &TAlbumInfoFrame::FieldLeft, host, ...);

#include "core/global/Z9DataTypes.h"  // TStaticAlbumData

#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QToolButton;

namespace tavrin {

class TDataEnterModel;
class TQWJPictureControl;
class TQWJSpinEditXP;

class TAlbumInfoFrame : public QWidget
{
  Q_OBJECT

public:
  using TCachedValues = std::function<QStringList(const QString &AKey)>;
  // The values of a key as the library's content cache holds them.
  static TCachedValues LibraryCachedValues();

  explicit TAlbumInfoFrame(QWidget *AParent = nullptr);
  ~TAlbumInfoFrame() override;

  // Lays out the rows and fills the lists (each from the values the library holds for its key).
  void InitContents(const TCachedValues &ACachedValues);
  void SetContent(const TStaticAlbumData &AData);
  void GetContents(TStaticAlbumData &AData) const;
  const TStaticAlbumData &OriginalData() const { return FOriginalData; }

  // The host's "Use Capitalizer" toggle: while checked, a text is corrected as its field is left.
  void SetUseCapitalizerAction(QAction *AAction) { FUseCapitalizerAction = AAction; }
  QString AlbumPath() const { return FAlbumPath; }
  void SetAlbumPath(const QString &APath) { FAlbumPath = APath; }
  int AlbumID() const { return FAlbumID; }
  // The album of the library and its stored review (the host reads it).
  void SetAlbumID(int AAlbumID, const QString &AReview);
  // Genre and publisher rows shown as the session says.
  void DisableGenreControl();
  bool GenreShown() const;
  bool PublisherShown() const;
  // The leave handling of a text list: the auto-corrected text when the toggle is on.
  void ComboHandler(QComboBox *ACombo);

  // The sort-order buttons: the field's own text, or the album (album artist) when empty, in the extended
  // sort form; the field's leave handling runs after.
  void AutoSetAlbumSO();
  void AutoSetAlbumArtistSO();

  QComboBox *AlbumComboBox() const { return FAlbum; }
  QComboBox *AlbumSubtitleComboBox() const { return FAlbumSubtitle; }
  QComboBox *AlbumArtistComboBox() const { return FAlbumArtist; }
  QComboBox *GenreComboBox() const { return FGenre; }
  QComboBox *PublisherComboBox() const { return FPublisher; }
  QComboBox *ReleaseTypeComboBox() const { return FReleaseType; }
  QLineEdit *CatalogNumberEdit() const { return FCatalogNumber; }
  TQWJSpinEditXP *RelYearSpinEdit() const { return FRelYear; }
  QLineEdit *AlbumReviewEdit() const { return FAlbumReview; }
  QComboBox *AlbumSOComboBox() const { return FAlbumSO; }
  QComboBox *AlbumArtistSOComboBox() const { return FAlbumArtistSO; }
  TQWJPictureControl *PictureControl() const { return FPicture; }
  QAction *LoadImageAction() const { return FLoadImage; }
  QAction *ClearImageAction() const { return FClearImage; }
  QAction *PasteImageAction() const { return FPasteImage; }
  // Where the picture control's download button goes (the host's command).
  void SetDownloadImageAction(QAction *AAction);

  // Pastes the clipboard's picture as the active file (a new private file); false when it holds none.
  bool PasteImage();
  // Edits the review; AEdit answers the new text (false: cancelled).
  void SetReviewEditor(std::function<bool(QString &AText)> AEdit) { FReviewEditor = std::move(AEdit); }

Q_SIGNALS:
  // A field was left (after its text was corrected), or a sort order was set by its button.
  void FieldLeft(QWidget *AControl);
  // A field took the focus.
  void FieldEntered(QWidget *AControl);
  // The release type or year changed by the user.
  void ReleaseTypeChanged();
  void RelYearChanged();

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  void dragEnterEvent(QDragEnterEvent *AEvent) override;
  void dropEvent(QDropEvent *AEvent) override;

private:
  QComboBox *AddCombo(const char *AName, const char *ALabel, QWidget **ALabelOut = nullptr);
  QString SaveImageToTemp(const QImage &AImage) const;
  void UpdatePasteAction();
  void EditReview();

  TStaticAlbumData FOriginalData;
  QPointer<QAction> FUseCapitalizerAction;
  QString FAlbumPath;
  int FAlbumID = -1;
  bool FSetting = false;
  QFormLayout *FForm = nullptr;
  QComboBox *FAlbum = nullptr, *FAlbumSubtitle = nullptr, *FAlbumArtist = nullptr, *FGenre = nullptr,
            *FPublisher = nullptr, *FReleaseType = nullptr, *FAlbumSO = nullptr, *FAlbumArtistSO = nullptr;
  QLineEdit *FCatalogNumber = nullptr, *FAlbumReview = nullptr;
  TQWJSpinEditXP *FRelYear = nullptr;
  TQWJPictureControl *FPicture = nullptr;
  QAction *FLoadImage = nullptr, *FClearImage = nullptr, *FPasteImage = nullptr;
  std::function<bool(QString &)> FReviewEditor;
};

// The value of the panel's field AControl into its column of every row of AModel: the text lists, the catalog
// number, the release type and year; genre and publisher only while their rows are shown. False for a control
// that fills no column (or a row that is hidden).
bool ApplyAlbumFieldToGrid(const TAlbumInfoFrame &APanel, QWidget *AControl, TDataEnterModel &AModel);

class TDataEnterFrame;
class TPluginXMLParser;

// An audio-CD plug-in's answer (its album XML) into the rows of AGrid, overwriting: AKeepRows keeps the rows and
// their track numbers, else the rows become the answer's tracks. With an album in the answer, AData (the pane's
// contents) takes its title, album artist, the first track's genre, publisher, catalogue number, release year and
// type, an empty subtitle, and ADrive the drive the album names; false when the answer holds no album.
bool FillFromAudioCDAnswer(TDataEnterFrame &AGrid, const QString &AAnswer, bool AKeepRows, TStaticAlbumData &AData,
                           QString *ADrive = nullptr);
// The same from an answer already read (the download window's).
bool FillFromAudioCDModel(TDataEnterFrame &AGrid, TPluginXMLParser &AModel, bool AKeepRows, TStaticAlbumData &AData,
                          QString *ADrive = nullptr);

} // namespace tavrin

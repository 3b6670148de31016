#pragma once

// The right side of the download window in artist mode: one artist as a plug-in answered it, every field open to
// correction (single artist or group, born name, sort order, home country, formed and disbanded years, web page,
// picture, biography and the lists "Aka", "Group Members", "Member Of" and "Similar Artists"). The window keeps
// each result's shown state as the frame's cache text (StoreDataAsXML) and shows it again by LoadDataFromXML and
// PopulateUI, so the user's edits survive moving between results; GetResult hands the shown values back.
//
//   frame->PopulateFromXML(answer, [&](const QString &ANamed) { return details.PictureFor(ANamed); });
//   const QString cached = frame->StoreDataAsXML();
//   frame->PopulateUI(TArtistResultFrame::LoadDataFromXML(cached));

#include "services/online/plugins/ArtistInformation.h"

#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;

namespace tavrin {

class TMIBDataOperations;

class TArtistResultFrame : public QWidget
{
public:
  // Our copy of a picture the answer names; empty when there is none.
  using TPictureOf = std::function<QString(const QString &ANamed)>;

  explicit TArtistResultFrame(QWidget *AOwner);

  void Clear();
  // Shows a plug-in's artist answer; the biography waits for the next StoreDataAsXML. An answer without an artist
  // empties the four lists and the web addresses only.
  void PopulateFromXML(const QString &AXML, const TPictureOf &APictureOf = {});
  TArtistInformationResult GetResult() const;
  QString StoreDataAsXML();
  static TCachedArtistItem LoadDataFromXML(const QString &AData) { return LoadArtistInfoCache(AData); }
  void PopulateUI(const TCachedArtistItem &AItem);
  // Writes a cached artist into the library's record of AArtist by the plug-in overwrite setting; false when its
  // picture could not be placed (then nothing is written).
  static bool ApplyXMLResultToDatabase(TMIBDataOperations &AData, const QString &AArtist, const QString &ACache);
  // The name of the artist shown (as the answer gave it).
  QString Artist() const { return FArtist; }
  QString PictureFile() const { return FPictureFile; }
  // The biography as shown: the body of the document, empty for an empty one.
  QString BiographyText() const;

  // Shown and driven by the window while it applies several artists.
  QWidget *ProgressPanel() const { return FProgressPanel; }
  QProgressBar *ProgressBar() const { return FProgressBar; }

private:
  TCachedArtistItem ShownItem() const;
  void ShowPicture(const QString &AFile);
  void UpdateTabCaptions();
  void UpdateLabels();

  QString FArtist;
  QString FStoredBio;
  bool FForceClear = false;
  QString FPictureFile;

  QLabel *FName = nullptr;
  QRadioButton *FIsArtist = nullptr;
  QRadioButton *FIsGroup = nullptr;
  QLineEdit *FBorn = nullptr;
  QLineEdit *FSortOrder = nullptr;
  QComboBox *FCountry = nullptr;
  QLabel *FFormedLabel = nullptr;
  QLabel *FDisbandedLabel = nullptr;
  QSpinBox *FFormed = nullptr;
  QSpinBox *FDisbanded = nullptr;
  QComboBox *FURL = nullptr;
  QLabel *FPicture = nullptr;
  QTextEdit *FBiography = nullptr;
  QTabWidget *FLists = nullptr;
  std::array<QPlainTextEdit *, 4> FMemos{};
  QWidget *FProgressPanel = nullptr;
  QProgressBar *FProgressBar = nullptr;
};

} // namespace tavrin

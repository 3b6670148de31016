#pragma once

// The "Properties" window of one audio file: where it is, whether it exists and is in the library, its audio
// properties and tag blocks, play statistics, file times (local time) and the read-only and hidden states, with
// the playlists and categories it belongs to; a second page shows every tag block field by field, a third the
// attached pictures, each change written into the file at once. The audio file is read on a worker; a file that
// is gone shows what the library row knows.
//
//   auto *w = new TFilePropertiesForm(owner);      // deletes itself when closed
//   w->Populate(file);
//   w->show();
//
// "Read-only" is the owner's write bit: clicking it clears or sets that bit alone, so clicking twice gives the
// file its exact mode back. "Hidden" is a name beginning with a dot: it is shown and cannot be switched here (that
// would rename the file).

#include "tags/QWJAbstractFile.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace tavrin {

class TManagementDataModule;

class TFilePropertiesFrame;
class TFilePropertiesPicturesPage;
class TTagExaminerFrame;

// What the overview shows of an audio file's own content. Reads the file: call it off the main thread.
struct TFileAudioFacts
{
  bool Read = false;
  qint64 Seconds = 0, Size = 0;
  int Bitrate = 0, SampleRate = 0;
  bool VBR = false;
  QString Format;
  double TrackGain = 0, AlbumGain = 0;
  TContainedTags Tags;
};
TFileAudioFacts ReadFileAudioFacts(const QString &AFilename);

// Sets or clears the owner's write bit of the file and leaves every other bit of its mode as it is.
bool SetOwnerWritable(const QString &AFilename, bool AWritable);

class TFilePropertiesForm : public QDialog
{
  Q_OBJECT

public:
  // AModule: the rows follow the pictures written on the pictures page (none: the file alone).
  explicit TFilePropertiesForm(QWidget *AParent = nullptr, TManagementDataModule *AModule = nullptr);

  void Populate(const QString &AFilename);
  const QString &Filename() const { return FFilename; }
  bool NotAvailable() const { return FNotAvailable; }
  // Whether the user took the file out of a playlist or category (the views must be refreshed).
  bool RefreshNeeded() const;

  // The value label of an overview row by its object name ("FileSizeValue", "PlayCounterValue", ...).
  QLabel *Value(const char *AName) const;
  QCheckBox *ReadOnlyBox() const { return FReadOnly; }
  QCheckBox *HiddenBox() const { return FHidden; }
  QPushButton *ExploreButton() const { return FExplore; }
  QTabWidget *Pages() const { return FPages; }
  TFilePropertiesFrame *MembershipFrame() const { return FMembership; }
  TFilePropertiesPicturesPage *PicturesPage() const { return FPictures; }

Q_SIGNALS:
  // The worker's answer is on the overview.
  void AudioFactsShown();

private:
  void ShowFacts(const TFileAudioFacts &AFacts);
  void ShowLibraryRow(int ADetailID);
  void ShowPlayStatistics(int ADetailID);
  void ReadOnlyClicked(bool AChecked);

  QString FFilename;
  bool FNotAvailable = false;
  int FGeneration = 0;
  QTabWidget *FPages;
  TFilePropertiesFrame *FMembership;
  TTagExaminerFrame *FExaminer;
  TFilePropertiesPicturesPage *FPictures;
  QCheckBox *FReadOnly, *FHidden;
  QPushButton *FExplore;
};

// Opens the window for the file, deleted when closed; AFinished (may be empty) is told when it closed, with
// whether views must be refreshed.
void DisplayFileProperties(const QString &AFilename, bool APicMode, QWidget *AOwner, TManagementDataModule *AModule,
                           std::function<void(bool)> AFinished = {});

// Registers the window under the names the commands open it by; AModule as for the window.
void RegisterFilePropertiesWindow(TManagementDataModule *AModule);

} // namespace tavrin

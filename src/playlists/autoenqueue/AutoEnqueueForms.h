#pragma once

// The three dialogs that decide which tracks the play queue receives without the user picking them: the Auto
// Enqueue settings (end mode, buffer, filters; the filter of the random modes kept in autoenqueue.xml, UTF-8), and
// the Enqueue Random Tracks and Enqueue Similar Tracks dialogs, which hand back a condition with its values bound
// and a track count.

#include "core/helpers/SQLCondition.h"

#include <QDialog>
#include <QList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace tavrin {

class TAbstractPlayer;
class TAdoConnection;
class TQWJFilterControl;
class TTavrinSession;

// The volumes of the library with check boxes (the volume filter of the random modes).
class TVolumeCheckList
{
public:
  static QListWidget *Make(QWidget *AParent, TAdoConnection &ACon, const QList<int> &AChecked);
  static QList<int> Checked(const QListWidget *AList);
};

class TPlaylistAutoEnqueueForm : public QDialog
{
public:
  // AFilterFile: autoenqueue.xml (empty: the one in the user's data folder); APlayer: the program's player (while
  // it plays, auto-enqueue switched on fills the queue at once).
  TPlaylistAutoEnqueueForm(QWidget *AParent, TAdoConnection &ACon, TTavrinSession &ASession,
                           QString AFilterFile = QString(), const TAbstractPlayer *APlayer = nullptr);

  // Shows the dialog and stores on OK; true on OK.
  static bool ChangeAutoEnqueue(TAdoConnection &ACon, const TAbstractPlayer *APlayer);
  // What OK stores (the dialog's own OK calls it).
  void Store();

  QCheckBox *EnabledCheck() const { return FEnabled; }
  // The mode the checked radio button stands for (1..9).
  int CheckedMode() const;
  void CheckMode(int AMode);
  QWidget *OptionsGroup() const;
  QSpinBox *TracksSpin() const { return FTracks; }
  QComboBox *RetainCombo() const { return FRetain; }
  QComboBox *RatingCombo() const { return FRating; }
  QListWidget *Volumes() const { return FVolumes; }
  TQWJFilterControl *FilterRow() const { return FFilter; }
  QLabel *SmartPlaylistLabel() const { return FSmartLabel; }
  void SetSmartPlaylist(const QString &AFile);
  QString FilterFile() const { return FFilterFile; }

private:
  void UpdateControls();

  TTavrinSession &FSession;
  const TAbstractPlayer *FPlayer;
  QString FFilterFile;
  bool FWasEnabled = false;
  QCheckBox *FEnabled = nullptr;
  QButtonGroup *FModes = nullptr;
  QGroupBox *FOptions = nullptr;
  QWidget *FVolumePanel = nullptr, *FRatingPanel = nullptr, *FSmartPanel = nullptr;
  QLabel *FNoOptions = nullptr;
  QSpinBox *FTracks = nullptr;
  QComboBox *FRetain = nullptr, *FRating = nullptr;
  QListWidget *FVolumes = nullptr;
  TQWJFilterControl *FFilter = nullptr;
  QLabel *FSmartLabel = nullptr;
  QString FSmartFile;
};

class TRandomSongSelectionForm : public QDialog
{
public:
  TRandomSongSelectionForm(QWidget *AParent, TAdoConnection &ACon);
  // On OK true with the condition (a WHERE condition, values bound) and the number of tracks.
  static bool SelectRandomSongs(TAdoConnection &ACon, TSQLCondition &ASQL, int &ATracks);
  // The condition of the dialog's volumes, filter row and rating.
  TSQLCondition SQL() const;
  // OK: refused with a message while the condition is empty.
  void accept() override;

  QListWidget *Volumes() const { return FVolumes; }
  TQWJFilterControl *FilterRow() const { return FFilter; }
  QComboBox *RatingCombo() const { return FRating; }
  QSpinBox *TracksSpin() const { return FTracks; }
  QPushButton *OKButton() const { return FOK; }

private:
  QListWidget *FVolumes = nullptr;
  TQWJFilterControl *FFilter = nullptr;
  QComboBox *FRating = nullptr;
  QSpinBox *FTracks = nullptr;
  QPushButton *FOK = nullptr;
};

class TEnqueueSimiliarForm : public QDialog
{
public:
  explicit TEnqueueSimiliarForm(QWidget *AParent);
  // On OK true with the statement of the tracks of artists related to the track's (full SQL, the id bound).
  static bool SelectRandomSongs(TSQLCondition &ASQL, int &ATracks, int ADetailID);
  static TSQLCondition RelatedTracksSQL(int ADetailID);
  QSpinBox *TracksSpin() const { return FTracks; }

private:
  QSpinBox *FTracks = nullptr;
};

} // namespace tavrin

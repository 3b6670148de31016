#pragma once

// Which of the fields the browser views show a tagging run changed: the values are recorded before the edit and
// compared after it, each difference raising that field's flag.

#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace tavrin {

class TQWJAudioFile;
class TToolFileList;

// The values of one track as the views use them.
class TChangeItem
{
public:
  QString Album;
  QString AlbumArtist;
  QString Artist;
  QString Genre;
  QString Publisher;
  qint32 Rating = 0;
  qint32 RecYear = 0;
  qint32 RelYear = 0;
  qint32 RelType = 0;
  QString Title;
  QString Mood;
  QString Preference;
  QString Situation;
  QString Tempo;
  QString Filename;

  static TChangeItem FromAudioFile(const TQWJAudioFile &AAF, const QString &AFilename);
};

// The rows of a data-entry grid as the record reads them: the top-level rows in order, a cell by column key.
class IChangedByTaggingRows
{
public:
  virtual ~IChangedByTaggingRows() = default;
  virtual int RowCount() const = 0;
  virtual QString GetContent(const QString &AKey, int ARow) const = 0;
  virtual int GetContentInt(const QString &AKey, int ARow) const = 0;
};

// Main thread only, but for the tag editor's save run, which compares its edits on its worker while the editor
// waits for the run's end. The flags are set by comparisons and cleared only by their setters.
class TChangedByTagging
{
public:
  static TChangedByTagging &GetInstance();

  // The grid's rows before the edit / after it, matched by position (the same grid on both sides).
  void CreateInitialData(const IChangedByTaggingRows &ARows);
  void CompareData(const IChangedByTaggingRows &ARows);
  void AddItemFromAudioFile(const TQWJAudioFile &AAF, const QString &AFilename);
  // Names compared ignoring case, as the editor's file list does.
  bool FileExistsInList(const QString &AFilename) const;
  void Clear();
  // The ID3v2 cache of each item of the list against the record of the same file (by name, byte for byte,
  // whatever order the list has); items without a record or without a cache are passed over.
  void CompareDataFromFileList(const TToolFileList &AFileList);
  // One file's edit, held in memory, against the record of the same file; a file without a record is passed over.
  void CompareEdit(const QString &AFilename, const TQWJAudioFile &AEdit);

  int Count() const { return int(FList.size()); }

#define TAVRIN_CHANGED_FLAG(Name)                                                                                \
  bool Name##Changed() const { return F##Name##Changed; }                                                       \
  void Set##Name##Changed(bool AValue) { F##Name##Changed = AValue; }
  TAVRIN_CHANGED_FLAG(Publisher)
  TAVRIN_CHANGED_FLAG(RelYear)
  TAVRIN_CHANGED_FLAG(RecYear)
  TAVRIN_CHANGED_FLAG(Rating)
  TAVRIN_CHANGED_FLAG(Title)
  TAVRIN_CHANGED_FLAG(Artist)
  TAVRIN_CHANGED_FLAG(Album)
  TAVRIN_CHANGED_FLAG(RelType)
  TAVRIN_CHANGED_FLAG(Genre)
  TAVRIN_CHANGED_FLAG(AlbumArtist)
  TAVRIN_CHANGED_FLAG(Situation)
  TAVRIN_CHANGED_FLAG(Tempo)
  TAVRIN_CHANGED_FLAG(Preference)
  TAVRIN_CHANGED_FLAG(Mood)
#undef TAVRIN_CHANGED_FLAG

  // Mood, preference, situation, tempo and the recording year do not count.
  bool AnyAlbumBrowserFieldChanged() const;

private:
  void Compare(const TChangeItem &ABefore, const TChangeItem &AAfter);
  const TChangeItem *Recorded(const QString &AFilename) const;

  std::vector<std::unique_ptr<TChangeItem>> FList;
  // The names of the items read from files (case-folded), for FileExistsInList.
  QSet<QString> FFilenames;
  bool FPublisherChanged = false;
  bool FRelYearChanged = false;
  bool FRecYearChanged = false;
  bool FRatingChanged = false;
  bool FTitleChanged = false;
  bool FArtistChanged = false;
  bool FAlbumChanged = false;
  bool FRelTypeChanged = false;
  bool FGenreChanged = false;
  bool FAlbumArtistChanged = false;
  bool FSituationChanged = false;
  bool FTempoChanged = false;
  bool FPreferenceChanged = false;
  bool FMoodChanged = false;
};

} // namespace tavrin

#pragma once

// One album as the album browser lists, draws and hands it on: the album's summary values, the texts of the
// template's visual fields, and the album as an XML document for the summary page.
//
//   TDBAlbumItem item;             // filled by the album view data module
//   item.GetFieldValueByType(avfLength)  -> "62:05" for 3725 seconds
//   item.ToXML(sources, "sum_")          -> "<?xml ...?>\r\n<album name=... id=...>..."

#include "database/browse/AlbumTranslators.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tavrin {

// What the album document reads beside the item: the review, the genres and the picture written to a file. The
// data module answers them from the database; tests give their own.
class TAlbumXMLSources
{
public:
  virtual ~TAlbumXMLSources() = default;
  virtual QString AlbumReview(int AAlbumID) = 0;
  virtual QStringList AlbumGenres(int AAlbumID) = 0;
  // Writes the album's picture to AFilename; false (and no file) when the album has none.
  virtual bool WriteAlbumPicture(int AAlbumID, const QString &AFilename) = 0;
};

class TDBAlbumItem
{
public:
  QString OriginalPicture() const { return FOriginalPicture; }
  bool OriginalPictureAvailable() const { return FOriginalPictureAvailable; }
  // Stores the path; with the session's missing-picture check on, notes whether the file exists.
  void SetOriginalPicture(const QString &APath);

  // The name with the subtitle in brackets when there is one.
  QString AlbumName() const;
  // The text of one visual field; empty for avfUndefined, "N/A" for a missing value.
  QString GetFieldValueByType(TAlbumBrowserVisualField AType) const;
  // The caption of a visual field from the language files ("AlbumBrowserNames").
  static QString GetFieldNameByType(TAlbumBrowserVisualField AType);
  // The album document. The picture goes to <temporary folder>/<APrefix><unique>.jpg, a new file of its own.
  QString ToXML(TAlbumXMLSources &ASources, const QString &APrefix) const;

  QString FOriginalPicture;
  bool FOriginalPictureAvailable = true;
  int AlbumID = 0;
  QString Album;
  QString Artist;
  int TotalItems = 0;
  qint64 TotalSize = 0;
  int TotalLength = 0;
  quint8 AverageRating = 0;
  quint8 ReleaseType = 0;
  int TotalCDs = 1;
  QString AlbumSortOrder;
  QString ArtistSortOrder;
  QString Subtitle;
  int ReleaseYear = 0;
  QString PartOfSeries;
  // The lend-out day in the short date format; empty when the album is not lent out.
  QString LendOutDate;
  QString LendOutTo;
  QString Publisher;
  QDateTime AddedDate;
  bool IsPictureEmpty = false;
  bool IsFavourite = false;
};

// The translated name of a release type 1..14; empty for 0 and numbers past the list.
QString AlbumReleaseTypeName(int AReleaseType);

// The length as minutes and seconds ("%.2d:%.2d", minutes past 59 kept).
QString AlbumLengthMinutes(int ASeconds);

} // namespace tavrin

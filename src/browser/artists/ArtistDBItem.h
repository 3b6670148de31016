#pragma once

// One artist row of the library with the values the artist browser shows beside it (track count, average
// rating, favourite mark). The artist view data module fills one item per listed artist; the summary page shows
// one as its XML document.
//
//   TArtistDBItem item;                        // filled by TArtistViewDataModule
//   item.SetOriginalPicture("/pics/a.jpg");    // OriginalPictureAvailable() follows the session's file check
//   item.ToXML(mib, "summary_")   -> "<?xml ...?>\r\n<artist name=... id=...>\r\n<fields>..."

#include <QString>

#include <cstdint>

namespace tavrin {

class TMIBDataOperations;

class TArtistDBItem
{
public:
  bool HasPicture = false;
  bool IsArtist = false;  // a person; false for a group
  bool HasBiography = false;
  int ArtistID = 0;
  int DisbandedYear = 0;
  int FormedYear = 0;
  int CountryID = 0;
  QString ArtistName;
  QString DisbandedDate;  // "MMDD" or empty
  QString CountryName;
  QString BornName;
  QString ArtistSortOrder;  // the name itself when no sort order is stored
  QString FormedDate;       // "MMDD" or empty
  QString ArtistURL;
  uint8_t ThumbSize = 128;
  bool IsPictureEmpty = false;
  int TrackCount = 0;
  uint8_t AverageRating = 0;
  bool IsFavourite = false;

  QString OriginalPicture() const { return FOriginalPicture; }
  bool OriginalPictureAvailable() const { return FOriginalPictureAvailable; }
  // Stores the path; with the session's missing-picture check on, notes whether the file exists.
  void SetOriginalPicture(const QString &APath);

  // The artist document: the record's fields, the stored picture and biography looked up by name, the aliases,
  // members and groups by id. The picture goes to a new file <temporary folder>/<APrefix><GUID>.jpg, left for the
  // caller to clean up. Database errors reach the caller.
  QString ToXML(TMIBDataOperations &AData, const QString &APrefix) const;

private:
  QString FOriginalPicture;
  bool FOriginalPictureAvailable = true;
};

} // namespace tavrin

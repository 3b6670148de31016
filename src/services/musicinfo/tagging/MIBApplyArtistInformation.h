#pragma once

// An artist's information carried into the tags of the files whose only artist it is: the biography, the web
// page, the artist picture (type 5, "Auto Generated") and the sort order, or the sort order alone. Each file is
// read, changed in its ID3v2 model and written at once through the tag writer, with its library row following.
// The work runs in the calling thread (a worker); the settings it needs are taken where the job is made.
//
//   TMIBApplyArtistInformationManager job(12, record, TagSessionValues().IgnoreReadOnly(), ...);
//   const TMIBArtistFiles files = TMIBApplyArtistInformationManager::ArtistFiles(con, 12);
//   job.ApplyToFiles(files, [](int, const QString &) {});

#include "tags/TagUpdateServices.h"  // TTagSaveError

#include <QList>
#include <QString>

#include <functional>

namespace tavrin {

class TAdoConnection;

struct TMIBArtistInfoRecord
{
  QString Artist;
  QString Picture;  // a picture file; empty: the tags' pictures stay as they are
  QString Webpage;
  QString Biography;
  QString SortOrder;
  bool UpdateArtistOnly = false;  // kept for the rename command: this manager writes no artist names
  bool UpdateSortOrderOnly = false;
};

struct TMIBArtistFile
{
  QString Filename;
  int DetailID = -1;
};

// The files of the tracks whose one artist this is, in row order, and how many of them are missing on disk.
struct TMIBArtistFiles
{
  QList<TMIBArtistFile> Files;
  int Missing = 0;
};

class TMIBApplyArtistInformationManager
{
public:
  TMIBApplyArtistInformationManager(int AArtistID, const TMIBArtistInfoRecord &AData, bool AIgnoreReadOnly,
                                    bool AUseAPE2AndID3v1, quint32 APaddingSize);

  static TMIBArtistFiles ArtistFiles(TAdoConnection &AConnection, int AArtistID);

  // One file: false, with the reason in AErrors, when it could not be read or written.
  bool ApplyToFile(const TMIBArtistFile &AFile, ITagDetailUpdater *AUpdater, QList<TTagSaveError> &AErrors) const;
  // Every file in turn, AProgress told before each; the first file that fails ends the job. The failures.
  QList<TTagSaveError> ApplyToFiles(const TMIBArtistFiles &AFiles,
                                    const std::function<void(int, const QString &)> &AProgress) const;

  int ArtistID() const { return FID; }
  const TMIBArtistInfoRecord &Data() const { return FData; }

private:
  int FID;
  TMIBArtistInfoRecord FData;
  bool FIgnoreReadOnly;
  bool FUseAPE2AndID3v1;
  quint32 FPaddingSize;
};

} // namespace tavrin

/*
 * Declares the interface through which format-independent values are read from one tag kind. A
 * concrete getter is built over an iterator and answers the pure virtual methods from it, so a
 * caller can hold a base pointer and need not know the tag format behind it. The shared state is
 * that one iterator pointer, set at construction and not replaced by any method here. Texts,
 * numbers, two enumerations and date records are the kinds of answer.
 */
#pragma once

#include "tags/AbstractTagIterator.h"
#include "tags/QWJAbstractFile.h"
#include "tags/QWJAudioFileHelper.h"

namespace tavrin {

// Answers the facade's format-independent questions for one tag kind, from that tag's iterator. A text getter
// answers the empty text and a number getter 0 or below when its tag has no such value.
class TQWJAudioFileAbstractPropertyGetter
{
public:
  // The pointer is stored as given, without a null check and without taking ownership, so the
  // iterator has to outlive the getter.
  explicit TQWJAudioFileAbstractPropertyGetter(TAbstractTagIterator *AIterator) : FIterator(AIterator) {}
  // Virtual, so that deleting a concrete getter through a base pointer runs its own destructor
  // too.
  virtual ~TQWJAudioFileAbstractPropertyGetter() = default;
  TQWJAudioFileAbstractPropertyGetter(const TQWJAudioFileAbstractPropertyGetter &) = delete;
  TQWJAudioFileAbstractPropertyGetter &operator=(const TQWJAudioFileAbstractPropertyGetter &) = delete;

  // A const getter still hands out a modifiable iterator, because the constness covers the pointer
  // and not what it points to.
  TAbstractTagIterator *Iterator() const { return FIterator; }

  // These methods have no fallback body: a new pure virtual added here must be implemented in each
  // concrete getter before that getter can be created.
  virtual QString GetArtist() = 0;
  virtual QString GetTitle() = 0;
  virtual QString GetISRC() = 0;
  virtual QString GetAlbum() = 0;
  virtual QString GetComment() = 0;
  virtual QString GetGenre() = 0;
  virtual QString GetLyrics() = 0;
  virtual QString GetFeaturedArtist() = 0;
  virtual QString GetSubtitle() = 0;
  virtual QString GetAlbumArtist() = 0;
  virtual QString GetRemix() = 0;
  virtual QString GetArtistSortOrder() = 0;
  virtual QString GetAlbumSortOrder() = 0;
  virtual QString GetTitleSortOrder() = 0;
  virtual QString GetBandOrchestra() = 0;
  virtual QString GetBiography() = 0;
  virtual QString GetBPM() = 0;
  virtual QString GetComposer() = 0;
  virtual QString GetConductor() = 0;
  virtual QString GetCopyright() = 0;
  virtual QString GetEncodedBy() = 0;
  virtual QString GetLyricist() = 0;
  virtual QString GetMood() = 0;
  virtual QString GetOriginalFilename() = 0;
  virtual QString GetPreference() = 0;
  virtual QString GetPublisher() = 0;
  virtual QString GetSituation() = 0;
  virtual QString GetStudio() = 0;
  virtual QString GetTempo() = 0;
  virtual QString GetOriginalTitle() = 0;
  virtual QString GetOriginalArtist() = 0;
  virtual QString GetArtistURL() = 0;
  virtual QString GetAudioFileURL() = 0;
  virtual QString GetOriginalLyricist() = 0;
  virtual QString GetLanguage() = 0;
  virtual QString GetPartOfSeries() = 0;
  virtual QString GetSubtracks() = 0;

  virtual qint32 GetCurrentTrack() = 0;
  virtual qint32 GetTotalTrack() = 0;
  virtual qint32 GetCurrentCD() = 0;
  virtual qint32 GetTotalCD() = 0;
  virtual qint32 GetRating() = 0;
  virtual qint32 GetObscure() = 0;
  virtual TReleaseType GetReleaseType() = 0;
  virtual TTrackQuality GetQuality() = 0;

  virtual QString GetAlbumSubtitle() = 0;
  virtual QString GetAlbumID() = 0;
  virtual QString GetMedia() = 0;
  virtual QString GetSoftwareSettings() = 0;
  virtual QString GetAlbumArtistSortOrder() = 0;
  virtual QString GetCustomTagField1() = 0;
  virtual QString GetCustomTagField2() = 0;
  virtual QString GetCustomTagField3() = 0;
  virtual QString GetCustomTagField4() = 0;
  virtual QString GetCustomTagField5() = 0;
  virtual QString GetInitialKey() = 0;
  virtual QString GetPUID() = 0;
  virtual QString GetContentGroupDescription() = 0;
  virtual QString GetCommercialURL() = 0;
  virtual QString GetRadioStationURL() = 0;
  virtual QString GetPublisherURL() = 0;
  virtual QString GetTIPL() = 0;
  virtual QString GetTMCL() = 0;
  virtual QString GetOwner() = 0;
  virtual QString GetProducedNotice() = 0;
  virtual QString GetCatalogNumber() = 0;
  virtual QString GetMultipleArtists() = 0;

  // Dates travel as records, not texts; TQWJAudioFileHelper::GetDateIsEmpty tells whether one
  // holds a year, month or day above 0.
  virtual TQWJAudioFileDateRecord GetOriginalRecordingDate() = 0;
  virtual TQWJAudioFileDateRecord GetRecordingDate() = 0;
  virtual TQWJAudioFileDateRecord GetTaggingTime() = 0;
  virtual TQWJAudioFileDateRecord GetReleaseDate() = 0;

protected:
  // Borrowed and never deleted here; protected, so that concrete getters can use it directly.
  TAbstractTagIterator *FIterator;
};

} // namespace tavrin

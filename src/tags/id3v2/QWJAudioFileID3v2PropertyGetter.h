/*
 * Maps each question about a track to the place in an ID3v2 tag that holds its answer. Standard
 * values come from a frame looked up by its four-letter id, while the program's own values sit in
 * user texts or comments looked up by their description. Most inline getters do no more than name
 * that place, and the private helpers are given the id or description to find. The class adds no
 * stored values of its own, only a pointer to the iterator over the loaded fields.
 */
#pragma once

#include "tags/id3v2/ID3v2TagIterator.h"
#include "tags/QWJAudioFileAbstractPropertyGetter.h"

namespace tavrin {

// Answers the facade's questions from an ID3v2 tag.
class TQWJAudioFileID3v2PropertyGetter : public TQWJAudioFileAbstractPropertyGetter
{
public:
  // The same pointer goes to the base and is kept here under its ID3v2 type, so that no cast is
  // needed later. It is borrowed: the tag class owns the iterator, which must outlive this object.
  explicit TQWJAudioFileID3v2PropertyGetter(TID3v2TagIterator *AIterator)
      : TQWJAudioFileAbstractPropertyGetter(AIterator), FID3v2Iterator(AIterator)
  {
  }

  QString GetArtist() override { return FrameText("TPE1"); }
  QString GetTitle() override { return FrameText("TIT2"); }
  QString GetISRC() override { return FrameText("TSRC"); }
  QString GetAlbum() override { return FrameText("TALB"); }
  QString GetComment() override { return UserText("#Tavrin Comment"); }
  QString GetGenre() override;
  QString GetLyrics() override;
  // When a load converts this user text, the field is deleted and its content moves to "#Tavrin
  // Multiple Artists", which GetMultipleArtists asks for.
  QString GetFeaturedArtist() override { return UserText("#Tavrin Featured Artist"); }
  QString GetSubtitle() override { return FrameText("TIT3"); }
  // The album artist is a user text here, separate from TPE2, which GetBandOrchestra answers.
  QString GetAlbumArtist() override { return UserText("#Tavrin2 AlbumArtist"); }
  QString GetRemix() override { return FrameText("TPE4"); }
  QString GetArtistSortOrder() override { return FrameText("TSOP"); }
  QString GetAlbumSortOrder() override { return FrameText("TSOA"); }
  QString GetTitleSortOrder() override { return FrameText("TSOT"); }
  QString GetBandOrchestra() override { return FrameText("TPE2"); }
  QString GetBiography() override { return CommentText("MusicMatch_Bio"); }
  QString GetBPM() override;
  QString GetComposer() override { return FrameText("TCOM"); }
  QString GetConductor() override { return FrameText("TPE3"); }
  QString GetCopyright() override { return FrameText("TCOP"); }
  QString GetEncodedBy() override { return FrameText("TENC"); }
  QString GetLyricist() override { return FrameText("TEXT"); }
  QString GetMood() override;
  QString GetOriginalFilename() override { return FrameText("TOFN"); }
  // Holds words such as "VERY GOOD" rather than a number. The load derives a POPM rating from them
  // when the tag has no POPM frame.
  QString GetPreference() override { return CommentText("MusicMatch_Preference"); }
  QString GetPublisher() override { return FrameText("TPUB"); }
  // A user text described as "SITUATION" can end up here too, because the load rewrites it as a
  // comment with this description unless one was already read.
  QString GetSituation() override { return CommentText("MusicMatch_Situation"); }
  QString GetStudio() override { return FrameText("TSTU"); }
  QString GetTempo() override { return CommentText("MusicMatch_Tempo"); }
  QString GetOriginalTitle() override { return FrameText("TOAL"); }
  QString GetOriginalArtist() override { return FrameText("TOPE"); }
  QString GetArtistURL() override { return UrlFrame("WOAR"); }
  QString GetAudioFileURL() override { return UrlFrame("WOAF"); }
  QString GetOriginalLyricist() override { return FrameText("TOLY"); }
  QString GetLanguage() override { return FrameText("TLAN"); }
  QString GetPartOfSeries() override { return UserText("#Tavrin2 PartOfSeries"); }
  QString GetSubtracks() override { return UserText("#Tavrin2 MixTag"); }

  // One frame carries both numbers, in the standard's form "3/12", so the current and the total
  // getter both start from the same text.
  qint32 GetCurrentTrack() override { return TrackPair("TRCK").Current; }
  qint32 GetTotalTrack() override { return TrackPair("TRCK").Total; }
  qint32 GetCurrentCD() override { return TrackPair("TPOS").Current; }
  qint32 GetTotalCD() override { return TrackPair("TPOS").Total; }
  qint32 GetRating() override;
  qint32 GetObscure() override { return NumberOrZero(UserText("#Tavrin Obscure")); }
  TReleaseType GetReleaseType() override;
  TTrackQuality GetQuality() override;

  QString GetAlbumSubtitle() override { return FrameText("TSST"); }
  QString GetAlbumID() override { return UserText("#Tavrin AlbumID"); }
  QString GetMedia() override;
  QString GetSoftwareSettings() override { return FrameText("TSSE"); }
  QString GetAlbumArtistSortOrder() override;
  // The five custom getters differ only in the number they pass, 1 to 5.
  QString GetCustomTagField1() override { return CustomField(1); }
  QString GetCustomTagField2() override { return CustomField(2); }
  QString GetCustomTagField3() override { return CustomField(3); }
  QString GetCustomTagField4() override { return CustomField(4); }
  QString GetCustomTagField5() override { return CustomField(5); }
  QString GetInitialKey() override { return FrameText("TKEY"); }
  QString GetPUID() override { return UserText("MusicIP PUID"); }
  QString GetContentGroupDescription() override { return FrameText("TIT1"); }
  QString GetCommercialURL() override { return UrlFrame("WCOM"); }
  QString GetRadioStationURL() override { return UrlFrame("WORS"); }
  QString GetPublisherURL() override { return UrlFrame("WPUB"); }
  QString GetTIPL() override;
  QString GetTMCL() override;
  QString GetOwner() override { return FrameText("TOWN"); }
  QString GetProducedNotice() override { return FrameText("TPRO"); }
  QString GetCatalogNumber() override { return CommentText("Catalog Number"); }
  QString GetMultipleArtists() override { return UserText("#Tavrin Multiple Artists"); }

  // The load stores a 2.3 tag's TORY under the key TDOR, so one lookup serves both versions.
  TQWJAudioFileDateRecord GetOriginalRecordingDate() override { return DateOf(FrameText("TDOR")); }
  TQWJAudioFileDateRecord GetRecordingDate() override;
  TQWJAudioFileDateRecord GetTaggingTime() override { return DateOf(FrameText("TDTG")); }
  TQWJAudioFileDateRecord GetReleaseDate() override { return DateOf(FrameText("TDRL")); }

private:
  QString FrameText(const char *AKey) const;
  QString UserText(const QString &ADescription) const;
  // Lets the getters pass plain literals. The bytes are read as Latin-1, so a description with
  // characters outside it must use the QString overload.
  QString UserText(const char *ADescription) const { return UserText(QString::fromLatin1(ADescription)); }
  QString CommentText(const QString &ADescription) const;
  QString CommentText(const char *ADescription) const { return CommentText(QString::fromLatin1(ADescription)); }
  QString UrlFrame(const char *AKey) const;
  TQWJAudioFileTrackRecord TrackPair(const char *AKey) const;
  QString CustomField(int ANumber) const;
  static int NumberOrZero(const QString &AText);
  static TQWJAudioFileDateRecord DateOf(const QString &AText);

  TID3v2TagIterator *FID3v2Iterator;
};

} // namespace tavrin

#pragma once

#include "tags/KeyedPropertyGetter.h"

#include <QStringList>

namespace tavrin {

// Answers the property questions from Vorbis comments. Each property is read from a list of field names,
// tried in order; the lists have built-in defaults and can be replaced by the user in "vorbis.xml" in the
// data folder.
class TQWJAudioFileVorbisCommentPropertyGetter : public TKeyedPropertyGetter
{
public:
  explicit TQWJAudioFileVorbisCommentPropertyGetter(TAbstractTagIterator *AIterator);

  // The definitions file of the current lists, one line a string (see "vorbis.xml").
  void GetContentLists(QStringList &AResult) const;
  void LoadDefaultContentLists();
  // Replaces the lists by those of the file; defaults when it does not exist, empty lists when it cannot be
  // parsed.
  void LoadContentListsFromFile(const QString &AFilename);
  static QString DefinitionsFile();

  // Only "Z9_FEAT_ARTIST", whatever the file says.
  QString GetFeaturedArtist() override { return GetContentForKey("Z9_FEAT_ARTIST"); }
  // The total of "n/m" in the track (disc) number, else the field of its own that most taggers write it to:
  // "TRACKTOTAL" or "TOTALTRACKS" ("DISCTOTAL" or "TOTALDISCS").
  qint32 GetTotalTrack() override;
  qint32 GetTotalCD() override;

private:
  qint32 TotalOf(TTagProperty AProperty, std::initializer_list<const char *> AOwnKeys);
};

} // namespace tavrin

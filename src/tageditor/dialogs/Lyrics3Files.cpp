/*
 * Carries Lyrics3 fields between an audio file, its cache file and a plain structure.
 * ReadLyrics3Fields fills the structure from the cache if there is one, WriteLyrics3Cache builds a
 * cache from the structure alone, and ApplyLyrics3Caches later brings the caches into the audio
 * files. Linked pictures travel as the text of the IMG field, which two functions here build and
 * split. The functions share no state; the cache file on disk is what connects them.
 */
#include "tageditor/dialogs/Lyrics3Files.h"

#include "tags/QWJAudioFile.h"
#include "tags/ThrededTagUpdateManager.h"
#include "tags/mpeg/QWJLyrics3v2Tag.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <exception>
#include <memory>

namespace tavrin {

// A picture "a.jpg" with description "Front" and stamp "[01:30]" becomes "a.jpg||Front||[01:30]".
// Empty parts keep their separators, and no pictures give an empty text.
QString Lyrics3PicturesText(const std::vector<TLyrics3Picture> &APictures)
{
  QStringList lines;
  for (const TLyrics3Picture &p : APictures)
    lines << p.Path + QStringLiteral("||") + p.Description + QStringLiteral("||") + p.TimeStamp;
  QString text = lines.join(QStringLiteral("\r\n"));
  while (!text.isEmpty() && (text.back() == QLatin1Char(' ') || text.back() == QLatin1Char('\r') ||
                             text.back() == QLatin1Char('\n')))
    text.chop(1);
  return text;
}

// Accepts CR, LF or both as line breaks and skips blank lines. Missing parts come out empty:
// "a.jpg||Front" gives a picture without a time stamp. Parts after the third are ignored.
std::vector<TLyrics3Picture> Lyrics3PicturesOf(const QString &AText)
{
  std::vector<TLyrics3Picture> pictures;
  for (const QString &line : AText.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
    if (line.trimmed().isEmpty())
      continue;
    const QStringList parts = line.split(QStringLiteral("||"));
    pictures.push_back({parts.value(0), parts.value(1), parts.value(2)});
  }
  return pictures;
}

// "01:30" becomes "[01:30]", the form in which the stamp is stored in the IMG text.
QString Lyrics3PictureStamp(const QString &AMaskText)
{
  if (AMaskText == QLatin1String("00:00"))
    return {};
  return QLatin1Char('[') + AMaskText + QLatin1Char(']');
}

TLyrics3Fields ReadLyrics3Fields(const QString &AFilename, const QString &ACacheFile)
{
  TQWJAudioFile file;
  file.LoadFromFile(AFilename);
  TLyrics3Fields fields;
  // A reference into the file object, so it also answers for the cache once that is loaded below.
  TQWJLyrics3v2Tag &lyrics3 = file.Lyrics3Tag();
  if (!ACacheFile.isEmpty() && QFileInfo::exists(ACacheFile)) {
    // The cache stands for the file's Lyrics3 tag as edited: nothing of the file's own tags answers.
    file.InvalidateTags(true, true, true, true, true);
    file.LoadFromFile(ACacheFile);
    // The author is taken from the tag's own AUT field here, while without a cache the file's
    // general lyricist is used.
    fields.Author = lyrics3.GetContentByKey("AUT");
  } else {
    fields.Author = file.Lyricist();
  }
  fields.Title = file.Title();
  fields.Artist = file.Artist();
  fields.Album = file.Album();
  fields.Lyrics = file.Lyrics();
  fields.AdditionalInfo = file.Comment();
  fields.Pictures = Lyrics3PicturesOf(lyrics3.GetContentByKey("IMG"));
  return fields;
}

void WriteLyrics3Cache(const QString &AFilename, const QString &ACacheFile, const TLyrics3Fields &AFields)
{
  (void)AFilename; // every field of the tag is given: nothing of the file or an earlier cache stays in it
  TQWJAudioFile file;
  file.InvalidateTags(true, true, false, false, false);
  file.SetArtist(AFields.Artist);
  file.SetAlbum(AFields.Album);
  file.SetTitle(AFields.Title);
  file.SetLyricist(AFields.Author);
  file.SetLyrics(AFields.Lyrics);
  file.SetComment(AFields.AdditionalInfo);
  const QString pictures = Lyrics3PicturesText(AFields.Pictures);
  // Without pictures no IMG field is set; as the tag starts out new, none is left from before
  // either.
  if (!pictures.isEmpty())
    file.Lyrics3Tag().SetContentByKey("IMG", pictures);
  file.SaveLyrics3v2CacheAsFile(ACacheFile);
}

// One file's failure doesn't stop the loop. An entry whose cache doesn't exist is skipped without
// an error or a progress call, so the reported indexes, which are positions in AFiles, can have
// gaps.
QList<TTagSaveError> ApplyLyrics3Caches(const QList<TLyrics3Write> &AFiles, bool AIgnoreReadOnly,
                                        const std::function<void(int, const QString &)> &AProgress)
{
  QList<TTagSaveError> errors;
  std::unique_ptr<ITagDetailUpdater> rows;
  bool rowsAsked = false;
  for (int i = 0; i < AFiles.size(); ++i) {
    const TLyrics3Write &w = AFiles[i];
    if (!QFileInfo::exists(w.CacheFile))
      continue;
    if (AProgress)
      AProgress(i, w.Filename);
    // The updater is created at the first file with a library id and then reused. The separate
    // flag keeps it from being asked for again if the first attempt gave nothing.
    if (w.DatabaseID != -1 && !rowsAsked) {
      rowsAsked = true;
      rows = TagUpdateServices::CreateDetailUpdater();
    }
    // Tells whether the call below reported its own error. With 2 errors before and 3 after a
    // failure, no general one is added; if the count is still 2, the file is listed further down.
    const qsizetype before = errors.size();
    bool written = false;
    try {
      written = TThrededTagUpdateManager::ApplyCachedTags(w.Filename, QString(), QString(), w.CacheFile,
                                                          w.DatabaseID, false, AIgnoreReadOnly, rows.get(), false,
                                                          false, &errors);
    } catch (const std::exception &e) {
      TTagSaveError error;
      error.ExceptionMessage = QString::fromUtf8(e.what());
      error.ExceptionFile = w.Filename;
      errors << error;
    }
    // A file the save check refused for another reason than its read-only mode (gone, not openable) is named
    // too, so that no failure goes unseen.
    if (!written && errors.size() == before) {
      TTagSaveError error;
      error.ExceptionMessage = QStringLiteral("The file could not be opened for writing");
      error.ExceptionClass = QStringLiteral("EFOpenError");
      error.ExceptionFile = w.Filename;
      errors << error;
    }
  }
  return errors;
}

} // namespace tavrin

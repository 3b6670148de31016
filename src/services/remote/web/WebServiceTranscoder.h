#pragma once

// The web service's transcoded copies: one per source, format and quality, each under a name of its own in a
// folder below the private temporary folder, which goes with the transcoder (at shut-down). A copy found missing
// is forgotten and made again. Jobs run one at a time, in the thread that asks (a connection thread, never the
// main thread); the cache may be read from any thread.

#include <QHash>
#include <QMutex>
#include <QString>

namespace tavrin {

struct TTranscoderPaths
{
  QString Lame, Flac, Ogg; // empty: found on PATH
};

class TWebServiceTranscoder
{
public:
  // AFolder: where the copies go (made when needed, removed with the transcoder); empty: a folder below the
  // program's private temporary folder.
  explicit TWebServiceTranscoder(QString AFolder = QString());
  ~TWebServiceTranscoder();
  TWebServiceTranscoder(const TWebServiceTranscoder &) = delete;
  TWebServiceTranscoder &operator=(const TWebServiceTranscoder &) = delete;

  void SetEncoders(const TTranscoderPaths &APaths);
  // Whether the format ("mp3", "flac", "wav", "ogg", any case) can be made.
  static bool KnownFormat(const QString &AFormat);
  // The copy of the source in the format and quality when one exists; a format given empty takes any copy of the
  // source. An entry whose copy is gone is forgotten.
  QString Cached(const QString &ASource, const QString &AFormat, int AQuality);
  // The copy, made now when there is none (waiting for the job); empty when the encoder failed.
  QString Transcode(const QString &ASource, const QString &AFormat, int AQuality);
  // Whether the file (a canonical path) is one of the copies the cache holds.
  bool IsCopy(const QString &AFile);
  const QString &Folder() const { return FFolder; }

private:
  static QString Key(const QString &ASource, const QString &AFormat, int AQuality);

  QString FFolder;
  TTranscoderPaths FEncoders;
  QMutex FJobs;  // one job at a time
  QMutex FLock;  // the cache and the counter
  QHash<QString, QString> FCache;
  int FNext = 0;
};

} // namespace tavrin

#pragma once

#include <QByteArray>
#include <QFlags>
#include <QString>
#include <QStringList>

class QIODevice;

namespace tavrin {

// Modes the ID3v2 tag keeps and hands to its frames.
enum TID3v2TagMode {
  tmCompatible = 1,
  tmTrueID3v24 = 2,   // the tag being read is 2.4: frame sizes are sync-safe
  tmSaveID3v24 = 4,   // write 2.4 with sync-safe frame sizes
  tmSavePCDJBPM = 8,
  tmSaveMMJBRating = 16,
  tmSaveOnlyDifferingSO = 32,
  tmNoFrameConversion = 64,
  tmSaveUnicode = 128, // write text as UTF-16 with BOM instead of ISO-8859-1
};
Q_DECLARE_FLAGS(TID3v2TagModes, TID3v2TagMode)
Q_DECLARE_OPERATORS_FOR_FLAGS(TID3v2TagModes)

// What the library knows of ID3v2 frame ids, encoded strings, unsynchronisation and genre/media references.
// Key comparisons are exact; keys are upper case.
class TID3v2TagHelper
{
public:
  // The 2.3/2.4 id of a 2.2 id; empty for any other id.
  static QByteArray ConvertID3v22Key(const QByteArray &AKey);
  // The 2.3/2.4 id of a 2.2 frame outside that table whose layout 2.3/2.4 keep (lyrics, user texts, links,
  // counters, sort orders and the like); empty for any other id.
  static QByteArray ConvertOtherID3v22Key(const QByteArray &AKey);
  static bool IsID3v22TextFrame(const QByteArray &AKey);
  static bool IsID3v2TextFrame(QByteArrayView AKey);
  static bool IsID3v2WebFrame(QByteArrayView AKey);
  static bool IsFastloadFrame(QByteArrayView AKey);
  static bool IsExperimentalFrame(const QByteArray &AKey);
  // Ids the tag reader accepts as real, in the documented order.
  static void PopulateFrameList(QStringList &AList);
  static bool IsKnownFrame(QByteArrayView AKey);
  static QString TranslateGenre(const QString &AGenre);
  static QString TranslateMedia(const QString &AMedia);
  // Encoding 0: ISO-8859-1; 1: BOM FF FE and UTF-16LE; 3: UTF-8; others write nothing. No terminator.
  static void WriteEncodedString(QIODevice &AStream, const QString &AString, quint8 AEncoding);
  static void WriteEncodedStringNullterminated(QIODevice &AStream, const QString &AString, quint8 AEncoding);
  static qint64 GetLengthOfUnicodeBOMString(const QString &AString, bool ANullTerminated);
  // Drops every zero byte that directly follows an FF byte; returns the new length.
  static qsizetype UnsynchronizeData(QByteArray &AData);
};

} // namespace tavrin

#pragma once

#include "base/Exception.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <memory>

class QIODevice;

namespace tavrin {

class TTagUserQuestion;

// Raised by the tag library ("File not found (%s)" and the like).
TAVRIN_EXCEPTION(EQWJAudioFile, Exception);

// Track or disc number: 3/12. -1 means not set.
struct TQWJAudioFileTrackRecord
{
  qint32 Current = -1;
  qint32 Total = -1;
  bool operator==(const TQWJAudioFileTrackRecord &) const = default;
};

// A partial date; -1 means not set, for each part on its own.
struct TQWJAudioFileDateRecord
{
  qint32 Year = -1;
  qint32 Month = -1;
  qint32 Day = -1;
  qint32 Hours = -1;
  qint32 Minutes = -1;
  qint32 Seconds = -1;
  bool operator==(const TQWJAudioFileDateRecord &) const = default;
};

// A featured artist; stored as Command + "|" + Artist.
struct TQWJFeaturedArtistRecord
{
  QString Command;
  QString Artist;
};

// Stateless helpers through which every tag format reads and writes strings, sizes, track numbers, dates,
// ratings and featured artists. Readers start at the device's position, leave it after what they consumed,
// and never raise on short data. 8-bit text is ISO-8859-1.
class TQWJAudioFileHelper
{
public:
  // Dialog results of the questions below, as the callers compare them.
  enum TQWJDialogResult { mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4 };
  // The buttons a question offers.
  enum class TQuestionButtons { Ok, AbortRetryCancel };
  // The questions of the writers (below). Without a registered one every answer is Cancel; setting nullptr puts
  // that default back. A question replaced while it is being asked lives until the answer is in.
  static void SetUserQuestion(std::unique_ptr<TTagUserQuestion> AQuestion);
  static std::shared_ptr<TTagUserQuestion> UserQuestion();
  // Puts a question through the registered one (Cancel without one); any thread.
  static int AskUser(const QString &AText, TQuestionButtons AButtons);

  // --- reading text
  // Bytes up to and including the first zero byte (or the end); trailing characters <= blank removed.
  static QString GetNullTerminatedString(QIODevice &AStream);
  // Skips a 2-byte BOM, then UTF-16LE units up to and including a zero unit; trailing blanks removed.
  static QString GetNullTerminatedStringUnicode(QIODevice &AStream);
  // UTF-16LE units up to and including a zero unit; U+FEFF dropped anywhere; trailing blanks removed.
  static QString GetNullTerminatedUnicodeString(QIODevice &AStream);
  // Exactly ALength bytes (missing bytes count as zero), one character per byte, nothing trimmed.
  static QString GetFixedSizeString(QIODevice &AStream, qint64 ALength);
  // Exactly ALength bytes, unchanged (UTF-8 byte string).
  static QByteArray GetFixedSizeStringUTF8(QIODevice &AStream, qint64 ALength);
  // A BOM and UTF-16 text of ALength bytes in all. Without a BOM nothing more is read and the result is
  // empty. Big-endian text keeps whole characters.
  static QString GetFixedSizeUnicodeString(QIODevice &AStream, qint64 ALength, qint64 ATagSize);
  // As above, with a fallback byte order when there is no BOM; consumes exactly ALength bytes.
  static QString GetFixedSizeUnicodeString(QIODevice &AStream, qint64 ALength, bool AIsLE, bool AIsBE);
  // The next 4 bytes are FF FE 00 00 (an empty UTF-16 text with its BOM); the position is kept.
  static bool IsUnicodeNULL(QIODevice &AStream);

  // --- checking and preparing text
  static QString ValidateString(const QString &AString);
  static QString ReplaceNullCharacters(const QString &AString);
  static QString SplitNullSeparatedList(const QString &AString);
  static qint64 GetZeroStringLength(const QByteArray &AString);
  static void WriteNullTermination(QIODevice &AStream);
  static QString ZeroPadString(const QByteArray &AString, int APadLength);
  static QString ZeroPadString(qint64 AValue, int APadLength);
  static QString AttribToCDATA(const QString &AString);
  static QString FixFilenameForJavaScript(const QString &AString);

  // --- integers and sizes
  static std::array<bool, 8> GetBits(quint8 AByte);
  static quint32 CovertToSyncSafeInteger(const std::array<quint8, 4> &ABytes);
  static quint32 GetSyncSafeSize(const std::array<quint8, 4> &ABytes);
  static quint32 GetID3v2SizeFromStream(QIODevice &AStream);
  static quint32 GetID3v2SizeFromStream(QIODevice &AStream, QByteArray &AString);
  static quint32 GetID3v22SizeFromStream(QIODevice &AStream);
  static quint32 GetID3v2SyncSafeSizeFromStream(QIODevice &AStream);
  static quint32 GetID3v2SyncSafeSizeFromStream(QIODevice &AStream, QByteArray &AString);
  // Sizes must be below 2^28; larger ones raise EQWJAudioFile rather than write a wrong size.
  static void WriteSyncSafeInteger(QIODevice &AStream, quint32 ASize);
  static void WriteSize(QIODevice &AStream, quint32 ASize);
  static void WriteSizeSmall(QIODevice &AStream, quint16 ASize);

  // --- track numbers, dates and other values as text
  static TQWJAudioFileTrackRecord SplitTrackIntoParts(const QString &ATrack);
  // Pads with zeros as the session's PadTrackNumbersWithZeros says.
  static QString TrackItemToString(const TQWJAudioFileTrackRecord &ATrack);
  static QString TrackItemToString(const TQWJAudioFileTrackRecord &ATrack, bool APad);
  static bool GetIsTrackEmpty(const TQWJAudioFileTrackRecord &ATrackItem);
  static TQWJAudioFileDateRecord GetDateItem(const QString &AString);
  static bool GetDateContainsTime(const TQWJAudioFileDateRecord &ADate);
  static bool GetDateContainsMonthOrDay(const TQWJAudioFileDateRecord &ADate);
  static bool GetDateIsEmpty(const TQWJAudioFileDateRecord &ADate);
  static bool GetDateTimeIsEmpty(const TQWJAudioFileDateRecord &ADate);
  static QString GetDateTimeString(const TQWJAudioFileDateRecord &ADate, bool AIncludeTime);
  static QString GetDateTimeStringForSave(const TQWJAudioFileDateRecord &ADate, bool ASkipEmpty = false);
  static QString GetDateStringByParams(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond);
  static QString GetDateTimeStringFromDateTime(const QDateTime &ADate, bool AUseTime);
  static TQWJAudioFileDateRecord GetCurrentDateTime();
  static QString GetBPMString(const QString &ABPMString);
  static QString UpsizeSmallRating(const QString &ARating);
  static int UpsizeSmallRating(int ARating);
  static void SpiltFeaturedArtistString(const QString &AString, QString &ACommand, QString &AArtist);
  static QString CompactFeaturedArtistString(const TQWJFeaturedArtistRecord &AArtist);
  static bool IsTavrinTXXX(const QString &ADescription);

  // --- files
  // Raises EQWJAudioFile when the file cannot be opened.
  static qint64 GetFileSize(const QString &AFileName);
  // Makes a file writable (owner write permission). Hidden is a name, not an attribute, here: it is never
  // changed. Returns false after telling the user when the permission cannot be changed.
  static bool RemoveReadOnlyAttribute(const QString &AFilename, bool &AChangedAttribute,
                                      bool &AHiddenAttributeChanged);
  // Takes back the owner write permission that RemoveReadOnlyAttribute gave, so the file has its old mode again.
  static void RestoreReadOnlyAttribute(const QString &AFilename, bool ARestoreHidden);
  // mrOk when the volume of AFilename has room for ASize bytes; otherwise asks the user (mrAbort, mrRetry,
  // mrCancel).
  static int CheckDiscSpace(const QString &AFilename, qint64 ASize);
  // What a writer that makes a new file asks first: returns when there is room for ASize bytes, asks again while
  // the user answers Retry, and raises EQWJAudioFile on Cancel or Abort.
  static void RequireDiscSpace(const QString &AFilename, qint64 ASize);
  static QString RenameFileRemoveIllegalChars(const QString &AFilename);
  // The program's temporary folder.
  static QString GetTempPath();
};

// What the tag writers ask the user (a full disc, a write-protected file). The user interface registers it; it is
// called from any thread.
class TTagUserQuestion
{
public:
  virtual ~TTagUserQuestion() = default;
  // Shows AText as an error with those buttons and answers the button chosen (a TQWJDialogResult).
  virtual int Ask(const QString &AText, TQWJAudioFileHelper::TQuestionButtons AButtons) = 0;
};

} // namespace tavrin

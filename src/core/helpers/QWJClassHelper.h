#pragma once

// TQWJClassHelper: the static helpers shared by the whole program, in groups. Each group keeps its code in its
// own QWJClassHelper<Group>.cpp; the declarations stay in small separate blocks below.

#include "foundation/AudioFileTypes.h"
#include "foundation/Errors.h"
#include "foundation/QWJClassHelperBase.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>

class QFontMetrics;
class QHeaderView;
class QPainter;

namespace tavrin {

// An outside program that cannot be started.
TAVRIN_EXCEPTION(EExecError, Exception);

// One entry of a playlist export line (GetPlaylistExportString). Track numbers travel as text, "-1" = none.
struct TPlaylistExportData
{
  QString Path;
  QString Filename;
  QString Artist;
  QString Title;
  QString Subtitle;
  QString Album;
  QString Remix;
  QString CurrentTrack;
  QString TotalTracks;
  QString Bitrate;
  int32_t Songlength = 0;
};

enum class TPlayerDisplayMode { pdmRemainingTotal, pdmElapsedTotal, pdmElapsedRemaining };

class TQWJClassHelper : public TQWJClassHelperBase
{
public:
  TQWJClassHelper() = delete;

  // ---- Strings and text (QWJClassHelperStrings.cpp) ----
  static QString GetTitleString(const QString &ATitle, const QString &ASubtitle, const QString &ARemix);
  static QString GetAlbumString(const QString &ATitle, const QString &ASubtitle);
  static QString GetArtistString(const QString &AArtist, const QString &AFeaturedArtist, const QString &AFunction);
  // The sort form of a name. The first form takes the auto-sort words (comma-separated, entries as they stand);
  // the second reads them from the session.
  static QString GetSortOrderString(const QString &AString, bool AExtendedMode, const QString &AAutoSortWordList);
  static QString GetSortOrderString(const QString &AString, bool AExtendedMode);
  static QString SplitSecondaryArtistString(const QString &ASource, QString &ACommand, QString &AName);
  static QString GetPlaylistExportString(const TPlaylistExportData &AData, const QString &AExportFormat);
  static QString ConvStr(const QString &s);
  static QString ConvStrExt(const QString &s);
  // A script string literal for text placed in a page script (JSON-encoded, safe inside HTML too).
  static QString EscapeQuotation(const QString &AString);
  static QString br2nl(const QString &str);
  static QString PrepareURLValue(const QString &ASubject, const QString &ACharForSpace);
  static QString URLEncode(const QString &AURL);
  static QString ParamsEncode(const QString &ASrc, bool ALastFmEncode);
  static QByteArray LastFMParamsEncode(const QByteArray &ASource);
  static QByteArray LastFMParamsEncodeEx(const QByteArray &ASource);
  static QString BoolToXML(bool ABool);
  static bool XMLToBool(const QString &AString);
  static QString RemoveTrailingComma(const QString &AText);
  static int CountOccurances(const QString &AString, QChar AChar);
  static int CountCharMatches(QChar AChar, const QString &AString);
  static bool ContainsUnicode(const QString &AString);
  static QChar LowCase(QChar AChar);
  static bool IsParentOf(const QString &AText1, const QString &AText2);
  static int FindItemInStringList(const QString &AItem, const QStringList &AList);
  static void SeparateStrings(const QString &s, const QString &sep, QStringList &StrLst);
  static QString StripString(const QString &s, const QString &chrs);
  static QString CutString(const QString &WholeWord, const QString &StartWord, const QString &EndWord);
  static QString ReportPadString(const QString &AString, int ALength);
  static QString ReportPadStringLeft(const QString &AString, int ALength);
  static void GetWindowSize(const QString &AString, int &l, int &t, int &w, int &h);
  static QString ExtractVideoURL(const QString &AURL);

  // ---- Ratings, times and numbers (QWJClassHelperNumbers.cpp) ----
  static uint8_t DownsizeRating(uint8_t ARating);
  static uint8_t UpsizeRating(uint8_t ARating);
  static uint8_t DownsizeObscure(uint8_t AObscure);
  static uint8_t UpsizeObscure(uint8_t AObscure);
  static QString FormatTime(int64_t i, bool IncludeHour);
  static QString FriendlyDisplayTime(int64_t i);
  static QString FormatDisplayTime(const QString &AElapsed, const QString &ATotal, const QString &ARemaining,
                                   TPlayerDisplayMode AType);
  static QString FormatDisplayTimeMinimal(const QString &AElapsed, const QString &ATotal,
                                          const QString &ARemaining, TPlayerDisplayMode AType);
  static int TextLengthToInt(const QString &ALength);
  static void ExtractTimeFromString(const QString &AString, int &AH, int &AM, int &ASec);
  static QString GetMonthName(int AMonth);
  static QString GetWeekDayName(int ADay);
  static QString FixSize(int64_t ASize, uint8_t ANumDecimals);
  static QString FixSizeEx(int64_t i);
  static double GetPreampValue(int AIndex);
  static QString GetLAMEPreset(int AIndex);
  static int GetBitrateOfLAMEPreset(int AIndex);
  static int CompareInt(int I1, int I2);
  static int CompareFloat(double f1, double f2);
  static int Min(int A, int B);

  // ---- Files, folders, paths and processes (QWJClassHelperFiles.cpp) ----
  static bool IsReadOnly(const QString &AFilename);
  static bool IsRemoteDrive(const QString &AFilename);
  static bool IsRemovableDrive(const QString &AFilename);
  static QDateTime FileLastModified(const QString &TheFile);
  static QDateTime GetCreatedFileDate(const QString &AFilename);
  static bool SetCreatedFileDate(const QString &AFilename, const QDateTime &ADate);
  static QString GetFileAgeString(int32_t i);
  static QString GetShortFilename(const QString &AFilename);
  static QString GetLongFilename(const QString &AFilename);
  static QString GenerateNameFilename(const QString &AFilename);
  static QString GetLastPath(const QString &APath);
  static QString GetLastDir(const QString &ADir);
  static bool IsUNCPath(const QString &APath);
  static QString ExtractUNCPath(const QString &AUNCPath);
  static void FindAllRootPaths(QStringList &ASource, QStringList &ADestination);
  static void FindAllLeaves(const QStringList &ASource, QStringList &ADestination);
  // NoConfirmation, Silent and ShowProgress are kept for callers; nothing here asks or shows progress.
  static bool SHFile_DirOperations(const QString &Action, bool RenameOnCollision, bool NoConfirmation, bool Silent,
                                   bool ShowProgress, const QString &FromDir, const QString &ToDir);
  static bool InternalMoveDir(const QString &AFromDir, const QString &AToDir);
  static bool DeleteFileToRecycleBin(const QString &AFilename);
  static void DeleteFileListToRecycleBin(const QStringList &AFileList);
  static void CopyFolderContents(const QString &ASource, const QString &ADestination, bool ASkipExisting,
                                 const QString &AMask, bool ASkipDB);
  static QString DesktopPath();
  static QString MyDocumentsPath();
  static QString MyMusicPath();
  static QString MyMusicKVXPath();
  static QString DesktopName();
  static QString MyDocumentsName();
  static QString GetMyComputerName();
  static bool ExecuteApp(const QString &AFileName);
  // Outside programs always run from an argument list, never through a shell.
  static int WinExecAndWait32(const QString &AProgram, const QStringList &AArguments);
  static bool ExecNewProcess(const QString &AProgram, const QStringList &AArguments, bool Wait);
  static void ExecNewBATProcess(const QString &AProgram, const QStringList &AArguments);
  static QString RunProgCatchConsoleOutput(const QString &AProgram, const QStringList &AArguments,
                                           const QString &WorkDir);

  // ---- Colours, painting and list columns (QWJClassHelperColours.cpp) ----
  // Settings keep colours as 0x00BBGGRR (blue, green, red); this pair is the one way between that and QColor.
  static QColor ColorFromBGR(quint32 bgr);
  static quint32 ColorToBGR(const QColor &colour);
  // Towards white by Value percent (above 100 counts as 100), each channel rounded.
  static QColor NewColor(const QColor &AColor, int Value);
  // Darker: red and blue minus Value, green minus Value - 2, each kept within 0..255.
  static QColor GetShadeColor(const QColor &clr, int Value);
  // A grey: the channels' mean plus Value (above 100 counts as 100), at most 240.
  static QColor GrayColor(const QColor &clr, int Value);
  static QColor GetHalfBrightRGB(const QColor &AColor, double APercentage);
  // "#RRGGBB", or "#FFRRGGBB" (opaque alpha first) for gradients.
  static QString ConvertToHTMLColor(const QColor &AColor, bool AForGradient);
  // The longest start of S that fits Width with "..." after it; empty when S is empty, Width is not positive or
  // the ellipsis alone does not fit. An EllipsisWidth of 0 is measured.
  static QString ShortenString(const QFontMetrics &metrics, const QString &S, int Width, bool RTL, int EllipsisWidth);
  // One line of text into the rectangle, shortened with "..." when it is too wide.
  static void DoDrawText(QPainter &APainter, const QString &AText, const QRect &ARect);
  // The picture an empty list shows: header (bold, shortened), hint and extra text centred in bands from
  // AYOffset (20, 20 and 40 pixels high), or in the fixed bands 20-40, 40-60, 60-80 when AFixedBands.
  static QImage PaintEmptyTextInGridEx(const QSize &ASize, const QFont &AFont, const QString &AHeaderText,
                                       const QString &AHintText, const QString &AExtraText, int AYOffset,
                                       bool AFixedBands = false);
  // The highest column index (logical) whose column is visible; 0 when none is.
  static int LastVisibleColumn(const QHeaderView &AHeader);
  static bool IsLastVisibleColumn(const QHeaderView &AHeader, int AColumn);

  // ---- System and version checks (QWJClassHelperSystem.cpp) ----
  static QString GetWindowsVersion();
  static bool Is64BitOs();
  static bool IsRemoteSession();
  static bool VerifyServer(const QString &AName);
  static QString GetMySQLPath();
};

} // namespace tavrin

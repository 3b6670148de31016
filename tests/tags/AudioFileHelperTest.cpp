/*
 * Tests the static functions of TQWJAudioFileHelper and the date parser TQWJDateHelperClass,
 * mostly with tables of input and expected result. Stream functions work on in-memory buffers, and
 * the position afterwards is often checked because the next read starts there. The last two tests
 * use temporary folders for permissions and disc space; the user question they register is shared
 * by the whole helper and has to be removed after each case.
 */
#include "tags/QWJAudioFileHelper.h"
#include "QuestionRecorder.h"
#include "tags/QWJDateHelperClass.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QBuffer>
#include <functional>
#include <QFile>
#include <QTemporaryDir>

using namespace tavrin;

namespace {

// All calls share one static buffer, reopened at position 0, so a pointer from an earlier call
// sees the new data. It is closed first because QBuffer ignores setData while it is open.
QBuffer *BufferOf(const QByteArray &data)
{
  static QBuffer buffer;
  buffer.close();
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  return &buffer;
}

QByteArray Written(const std::function<void(QIODevice &)> &write)
{
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  write(out);
  return out.data();
}

} // namespace

TEST(AudioFileHelper, TrackTextBothWays)
{
  struct Split { const char *text; int current, total; };
  // -1 stands for a part that is absent or not a number.
  const Split splits[] = {{"", -1, -1}, {"5", 5, -1}, {"5/", 5, -1}, {"/12", -1, 12}, {"x/y", -1, -1},
                          {"3/12", 3, 12}};
  for (const auto &c : splits)
    EXPECT_EQ(TQWJAudioFileHelper::SplitTrackIntoParts(QString::fromLatin1(c.text)),
              (TQWJAudioFileTrackRecord{c.current, c.total}))
        << c.text;

  struct Join { int current, total; bool pad; const char *text; };
  // Joining does not exactly reverse splitting: "/12" splits into -1 and 12, which join to
  // "-1/12". A total of -1 drops the slash, two zeros give no text, and padding leaves -1 as it
  // is.
  const Join joins[] = {{-1, 12, false, "-1/12"}, {3, -1, false, "3"}, {3, -1, true, "03"}, {0, 0, false, ""},
                        {3, 9, true, "03/09"},    {7, 12, true, "07/12"}, {-1, 9, true, "-1/09"}};
  for (const auto &c : joins)
    EXPECT_EQ(TQWJAudioFileHelper::TrackItemToString({c.current, c.total}, c.pad), QString::fromLatin1(c.text));
}

TEST(AudioFileHelper, DatesForSaveAndDisplay)
{
  struct Case { TQWJAudioFileDateRecord date; const char *save; const char *display; };
  // Saving drops incomplete parts: a month without a day goes, leaving "2009". With hour 0 the
  // saved text has no time, although the display shows 00:30:00. Saved years get four digits,
  // displayed ones do not.
  const Case cases[] = {
      {{2009, 5, -1, -1, -1, -1}, "2009", "2009"},
      {{2009, 5, 17, 0, 30, 0}, "2009-05-17", "2009-05-17 00:30:00"},
      {{2009, 5, 17, 14, 3, 9}, "2009-05-17T14:03:09", "2009-05-17 14:03:09"},
      {{987, -1, -1, -1, -1, -1}, "0987", "987"},
      {{-1, -1, -1, -1, -1, -1}, "", ""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(TQWJAudioFileHelper::GetDateTimeStringForSave(c.date), QString::fromLatin1(c.save));
    EXPECT_EQ(TQWJAudioFileHelper::GetDateTimeString(c.date, true), QString::fromLatin1(c.display));
  }
  EXPECT_EQ(TQWJAudioFileHelper::GetDateItem(QStringLiteral("2009-05-17T14:03:09Z")),
            (TQWJAudioFileDateRecord{2009, 5, 17, 14, 3, 9}));
  EXPECT_EQ(TQWJAudioFileHelper::GetDateItem(QStringLiteral("2009")), (TQWJAudioFileDateRecord{2009}));
}

TEST(AudioFileHelper, DateParsingByFixedPositions)
{
  struct Case { const char *text; const char *y, *m, *d, *h, *mi, *s; };
  // Parts are taken by position, not by splitting at the dashes: in "2009-5-17" the month is the
  // two characters at offset 5, "5-", and no day is found.
  const Case cases[] = {
      {"2009", "2009", "", "", "", "", ""},
      {"2009-05-17T14:03:09", "2009", "05", "17", "14", "03", "09"},
      {"2009-5-17", "2009", "5-", "", "", "", ""},
      {"05-17", "", "05", "17", "", "", ""},
      {"17", "", "", "", "", "", ""},
      {"200905", "", "", "", "", "", ""},
  };
  // One helper parses all rows, so empty parts also prove that nothing is left over: "17" must
  // clear the month and day of "05-17" before it.
  TQWJDateHelperClass helper(QStringLiteral("dd.MM.yyyy"), QLatin1Char('.'));
  for (const auto &c : cases) {
    helper.ParseStringToISO8601Date(QString::fromLatin1(c.text), false);
    EXPECT_EQ(helper.Year(), QLatin1String(c.y)) << c.text;
    EXPECT_EQ(helper.Month(), QLatin1String(c.m)) << c.text;
    EXPECT_EQ(helper.Date(), QLatin1String(c.d)) << c.text;
    EXPECT_EQ(helper.Hour(), QLatin1String(c.h)) << c.text;
    EXPECT_EQ(helper.Minute(), QLatin1String(c.mi)) << c.text;
    EXPECT_EQ(helper.Second(), QLatin1String(c.s)) << c.text;
  }
  struct Fill { const char *text; const char *month, *day; };
  // With true as second argument, values that are too large fall back to the last valid one: day
  // 30 becomes 28, or 29 in the leap year 2008, and month 13 becomes 12. A null day is not
  // checked.
  const Fill fills[] = {{"2009-02-30", "02", "28"}, {"2008-02-30", "02", "29"}, {"2009-13", "12", nullptr}};
  for (const auto &c : fills) {
    helper.ParseStringToISO8601Date(QString::fromLatin1(c.text), true);
    EXPECT_EQ(helper.Month(), QLatin1String(c.month)) << c.text;
    if (c.day) {
      EXPECT_EQ(helper.Date(), QLatin1String(c.day)) << c.text;
    }
  }
  EXPECT_EQ(helper.Mask(), QStringLiteral("DD.MM.YYYY"));
  EXPECT_EQ(helper.Order(), QStringLiteral("D.M.Y"));
  EXPECT_EQ(helper.NumericalMask(), QStringLiteral("!99.99.9999;1;0"));
  EXPECT_EQ(TQWJDateHelperClass(QStringLiteral("M/d/yy"), QLatin1Char('/')).Mask(), QStringLiteral("MM/DD/YYYY"));
  EXPECT_EQ(helper.ConvertIntToStr(20090517), QStringLiteral("17.05.2009"));
}

TEST(AudioFileHelper, SmallTextValues)
{
  // Fractions are dropped and short values padded to three digits; "1234" is cut to its first
  // three, not rejected.
  struct Bpm { const char *in, *out; };
  for (const auto &c : {Bpm{"120.5", "120"}, Bpm{"98", "098"}, Bpm{"5", "005"}, Bpm{"1234", "123"}, Bpm{"", ""}})
    EXPECT_EQ(TQWJAudioFileHelper::GetBPMString(QString::fromLatin1(c.in)), QString::fromLatin1(c.out));
  // A valid rating is multiplied by 51, so 3 gives 153. "257" gives 51 because only its low byte
  // counts: 257 - 256 = 1.
  struct Rating { const char *in, *out; };
  for (const auto &c : {Rating{"3", "153"}, Rating{"0", "0"}, Rating{"6", "0"}, Rating{"abc", "0"}, Rating{"257", "51"}})
    EXPECT_EQ(TQWJAudioFileHelper::UpsizeSmallRating(QString::fromLatin1(c.in)), QString::fromLatin1(c.out));

  // Without a bar the whole text is the artist and the command is "feat."; a bar with nothing
  // behind it empties both.
  struct Feat { const char *in, *command, *artist; };
  for (const auto &c : {Feat{"Artist", "feat.", "Artist"}, Feat{"ft|Artist", "ft", "Artist"}, Feat{"ft|", "", ""}}) {
    QString command, artist;
    TQWJAudioFileHelper::SpiltFeaturedArtistString(QString::fromLatin1(c.in), command, artist);
    EXPECT_EQ(command, QLatin1String(c.command));
    EXPECT_EQ(artist, QLatin1String(c.artist));
  }
  EXPECT_EQ(TQWJAudioFileHelper::CompactFeaturedArtistString({QString(), QStringLiteral("X")}), QStringLiteral("|X"));
  EXPECT_EQ(TQWJAudioFileHelper::SplitNullSeparatedList(QStringLiteral("producer") + QChar(0) + QStringLiteral("Name")),
            QStringLiteral("producer\r\nName"));
  EXPECT_EQ(TQWJAudioFileHelper::GetZeroStringLength(QByteArray()), 1);
  EXPECT_EQ(TQWJAudioFileHelper::GetZeroStringLength("abc"), 4);
  EXPECT_TRUE(TQWJAudioFileHelper::IsTavrinTXXX(QStringLiteral("#Tavrin Rating")));
  EXPECT_FALSE(TQWJAudioFileHelper::IsTavrinTXXX(QStringLiteral("#tavrin rating")));
  // The padded number is the length of the byte array, not its text.
  EXPECT_EQ(TQWJAudioFileHelper::ZeroPadString(QByteArray("abc"), 5), QStringLiteral("00003"));
  EXPECT_EQ(TQWJAudioFileHelper::FixFilenameForJavaScript(QStringLiteral("a\\b'c")),
            QStringLiteral("<![CDATA[a\\\\b\\'c]]>"));
}

TEST(AudioFileHelper, SizesAndStreams)
{
  // A sync-safe byte carries 7 bits: 1000 is 7 * 128 + 104, hence 07 68. The plain size below uses
  // all 8 bits, hence 03 E8.
  EXPECT_EQ(Written([](QIODevice &d) { TQWJAudioFileHelper::WriteSyncSafeInteger(d, 1000); }),
            QByteArray("\x00\x00\x07\x68", 4));
  EXPECT_EQ(Written([](QIODevice &d) { TQWJAudioFileHelper::WriteSize(d, 1000); }), QByteArray("\x00\x00\x03\xE8", 4));
  QBuffer sink;
  sink.open(QIODevice::WriteOnly);
  // Four bytes of 7 bits hold 28 bits, so this is the first value that does not fit.
  EXPECT_THROW(TQWJAudioFileHelper::WriteSyncSafeInteger(sink, 1u << 28), EQWJAudioFile);

  EXPECT_EQ(TQWJAudioFileHelper::GetID3v2SyncSafeSizeFromStream(*BufferOf(QByteArray("\x00\x00\x02\x01", 4))), 257u);
  QByteArray raw;
  EXPECT_EQ(TQWJAudioFileHelper::GetID3v2SizeFromStream(*BufferOf("TIT2"), raw), 0x54495432u);
  EXPECT_EQ(raw, QByteArray("TIT2"));
  // Short data reads as zeros, never beyond the end.
  EXPECT_EQ(TQWJAudioFileHelper::GetID3v22SizeFromStream(*BufferOf(QByteArray("\x01", 1))), 0x010000u);
  EXPECT_EQ(TQWJAudioFileHelper::GetFixedSizeString(*BufferOf("ab"), 4), QStringLiteral("ab") + QChar(0) + QChar(0));

  // The terminator is consumed, so the position is 5, and the space before it is trimmed. The
  // second string ends with the data instead of a zero.
  QBuffer *b = BufferOf(QByteArray("abc \0def", 8));
  EXPECT_EQ(TQWJAudioFileHelper::GetNullTerminatedString(*b), QStringLiteral("abc"));
  EXPECT_EQ(b->pos(), 5);
  EXPECT_EQ(TQWJAudioFileHelper::GetNullTerminatedString(*b), QStringLiteral("def"));
}

TEST(AudioFileHelper, FixedSizeUnicodeText)
{
  struct Case { QByteArray data; qint64 tagSize; QString text; qint64 consumed; };
  // The byte order mark sets the order of the pairs and counts as consumed. Without one the text
  // is empty and only two bytes are consumed. In the fourth row the text stops before the unit
  // 0x0410, yet all 8 bytes are consumed.
  const Case cases[] = {
      {QByteArray("\xFE\xFF\x00\x41\x00\x42", 6), 0, QStringLiteral("AB"), 6},
      // Big-endian text keeps whole characters, not just their low bytes.
      {QByteArray("\xFE\xFF\x04\x10\x00\x42", 6), 0, QStringLiteral("\u0410B"), 6},
      {QByteArray("\xFF\xFE\xE9\x00\x42\x00", 6), 0, QStringLiteral("\u00e9B"), 6},
      {QByteArray("\xFF\xFE\x41\x00\x10\x04\x42\x00", 8), 8, QStringLiteral("A"), 8},
      {QByteArray("\x41\x00\x42\x00", 4), 0, QString(), 2},
  };
  for (const auto &c : cases) {
    QBuffer *b = BufferOf(c.data);
    EXPECT_EQ(TQWJAudioFileHelper::GetFixedSizeUnicodeString(*b, c.data.size(), c.tagSize), c.text);
    EXPECT_EQ(b->pos(), c.consumed);
  }
  QBuffer *b = BufferOf(QByteArray("\x41\x00\x42\x00\x43", 5));
  // This overload takes two flags and here reads text without a mark. The fifth byte is half a
  // unit: it adds no character but is consumed.
  EXPECT_EQ(TQWJAudioFileHelper::GetFixedSizeUnicodeString(*b, 5, true, false), QStringLiteral("AB"));
  EXPECT_EQ(b->pos(), 5);
  EXPECT_TRUE(TQWJAudioFileHelper::IsUnicodeNULL(*BufferOf(QByteArray("\xFF\xFE\0\0", 4))));
}

TEST(AudioFileHelper, ReadOnlyFileIsMadeWritableAndRestored)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ro.mp3"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // Group-writable but not by its owner: afterwards exactly the old mode again.
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0464), 0);
  // Both flags start opposite to the expected result, which shows that the helper sets them.
  bool changed = false, hidden = true;
  EXPECT_TRUE(TQWJAudioFileHelper::RemoveReadOnlyAttribute(path, changed, hidden));
  EXPECT_TRUE(changed);
  EXPECT_FALSE(hidden);
  EXPECT_TRUE(QFile::permissions(path) & QFile::WriteOwner);
  // Only the owner's write bit may go; clearing every write bit would leave 0444 instead of 0464.
  TQWJAudioFileHelper::RestoreReadOnlyAttribute(path, false);
  struct stat st;
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0464u);
  EXPECT_EQ(TQWJAudioFileHelper::GetFileSize(path), 0);
  EXPECT_THROW(TQWJAudioFileHelper::GetFileSize(dir.filePath(QStringLiteral("none"))), EQWJAudioFile);
  // The folder keeps its accented letter; in the file name that letter and the line break together
  // leave one underscore.
  EXPECT_EQ(TQWJAudioFileHelper::RenameFileRemoveIllegalChars(QStringLiteral("/m\u00e9/a\u00e9\r\nb.mp3")),
            QStringLiteral("/m\u00e9/a_b.mp3"));
}

// A save that needs more than the volume has asks the user, however much is free; Retry asks again, Cancel and
// Abort stop the save, and without a user interface the answer is Cancel.
TEST(AudioFileHelper, DiscSpaceIsAskedForWhenTheNeededSizeIsNotFree)
{
  using H = TQWJAudioFileHelper;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("song.flac"));
  // No volume is expected to have 2^62 bytes free, so the request fails on whatever machine runs
  // the test.
  const qint64 tooMuch = qint64(1) << 62;
  struct Row
  {
    const char *Name;
    std::vector<int> Answers; // empty: no user interface registered
    int Asked;
  };
  // Retry checks again, and since the space never suffices, a list has to end with another answer.
  // Even mrOk, which CheckDiscSpace returns for enough space, stops the save when it comes from
  // the user.
  const Row rows[] = {{"no user interface", {}, 0},
                      {"cancel", {H::mrCancel}, 1},
                      {"abort", {H::mrAbort}, 1},
                      {"retry twice, then cancel", {H::mrRetry, H::mrRetry, H::mrCancel}, 3},
                      {"an answer the box does not offer", {H::mrOk}, 1}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    TQuestionLog log{row.Answers, {}, {}};
    if (!row.Answers.empty())
      H::SetUserQuestion(std::make_unique<TQuestionRecorder>(&log));
    EXPECT_EQ(H::CheckDiscSpace(path, 1), H::mrOk);
    EXPECT_EQ(log.Asked(), 0);
    EXPECT_THROW(H::RequireDiscSpace(path, tooMuch), EQWJAudioFile);
    EXPECT_EQ(log.Asked(), row.Asked);
    for (const H::TQuestionButtons buttons : log.Buttons)
      EXPECT_EQ(buttons, H::TQuestionButtons::AbortRetryCancel);
    if (log.Asked()) {
      EXPECT_TRUE(log.LastText.contains(QString::number(tooMuch))) << log.LastText.toStdString();
    }
    // The recorder holds the address of this pass's local log, so it must be removed before the
    // log goes out of scope.
    H::SetUserQuestion(nullptr);
  }
  // A small need passes without a user interface; an exception here would fail the test.
  H::RequireDiscSpace(path, 4096);
}

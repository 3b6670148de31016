// Reading drops: files, texts, pictures, links and the program's own drags.
#include "ui/controls/EnumFormats.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QMimeData>
#include <QUrl>

#include <memory>

using namespace tavrin;

namespace {

// Encodes a 4 by 3 picture of one colour as PNG in memory. Width and height differ, so a reader
// that swapped them would fail the size check, and PNG is lossless, so a pixel read back can be
// compared exactly.
QByteArray Png(QColor c)
{
  QImage img(4, 3, QImage::Format_RGB32);
  img.fill(c);
  QByteArray bytes;
  // The buffer writes straight into bytes, which is declared first and so outlives it. It has to
  // be open for writing before the picture is saved, or bytes stays empty.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

} // namespace

TEST(EnumFormats, ThreeFilesInDropOrder)
{
  // The long name has 7 + 300 + 4 = 311 characters, well past the 258 checked below.
  const QString longName = QStringLiteral("/music/") + QString(300, QLatin1Char('x')) + QStringLiteral(".mp3");
  // A bare # in a URL starts the fragment, so these names come back whole only if fromLocalFile
  // escapes them and the reader decodes them again. The accented and Japanese letters test the
  // same round trip.
  const QStringList files = {QStringLiteral("/music/Some Band/01 first song.flac"),
                             QStringLiteral("/music/#1 hits/track #2.mp3"),
                             QStringLiteral("/music/Mötley Crüe/Ünïcødé – 日本.ogg"), longName};
  QMimeData data;
  QList<QUrl> urls;
  for (const QString &f : files)
    urls.append(QUrl::fromLocalFile(f));
  data.setUrls(urls);
  TEnumFormats e(&data);
  EXPECT_TRUE(e.HasFilenames());
  const QStringList got = e.Filenames();
  EXPECT_EQ(got, files);
  ASSERT_EQ(got.size(), 4);
  EXPECT_EQ(got.at(3).size(), longName.size()); // full names, never cut at 258 characters
  EXPECT_GT(got.at(3).size(), 300);
  EXPECT_FALSE(e.HasURL()); // local files are no link
  EXPECT_FALSE(e.HasDIB());
}

TEST(EnumFormats, UriListCommentsAndOtherSchemes)
{
  QMimeData data;
  // The list is written as raw bytes because setUrls could not produce comment lines. A line
  // starting with # is skipped even when a file URL follows it, and so is the blank line. Escapes
  // are decoded after the split into lines, so c%23d.mp3 becomes c#d.mp3 and is not taken for a
  // comment.
  data.setData(QStringLiteral("text/uri-list"), QByteArray("# dragged from a file manager\r\n"
                                                           "file:///music/a%20b.mp3\r\n"
                                                           "#file:///music/commented-out.mp3\r\n"
                                                           "\r\n"
                                                           "https://example.org/cover.jpg\r\n"
                                                           "file:///music/c%23d.mp3\r\n"));
  TEnumFormats e(&data);
  EXPECT_EQ(e.Filenames(), (QStringList{QStringLiteral("/music/a b.mp3"), QStringLiteral("/music/c#d.mp3")}));
  EXPECT_TRUE(e.HasURL());
  EXPECT_EQ(e.URL(), QStringLiteral("https://example.org/cover.jpg"));

  // Non-file URLs alone give no file names.
  QMimeData web;
  // With several links the first one is the answer, and an .mp3 ending does not turn a web address
  // into a file name.
  web.setUrls({QUrl(QStringLiteral("https://example.org/a.mp3")), QUrl(QStringLiteral("ftp://host/b.mp3"))});
  TEnumFormats w(&web);
  EXPECT_FALSE(w.HasFilenames());
  EXPECT_TRUE(w.Filenames().isEmpty());
  EXPECT_EQ(w.URL(), QStringLiteral("https://example.org/a.mp3"));
}

TEST(EnumFormats, EachUrlForm)
{
  struct Case
  {
    QString format;
    QByteArray bytes;
    QString url;
  };
  const QString moz = QStringLiteral("https://example.org/ä?x=1\nThe title");
  // Two bytes for each UTF-16 unit, in the machine's own byte order, with no byte order mark and
  // no closing zero. The reader gets no hint of the encoding beyond the bytes themselves.
  const QByteArray mozUtf16(reinterpret_cast<const char *>(moz.utf16()), moz.size() * 2);
  // The first two rows carry the same text under the same format name, once as UTF-16 and once as
  // UTF-8, so the encoding must be told from the content. In the rows with a title, the URL ends
  // at the line break.
  const Case cases[] = {
      {QStringLiteral("text/x-moz-url"), mozUtf16, QStringLiteral("https://example.org/ä?x=1")},
      {QStringLiteral("text/x-moz-url"), moz.toUtf8(), QStringLiteral("https://example.org/ä?x=1")},
      {QStringLiteral("_NETSCAPE_URL"), QByteArray("http://example.com/page\nPage"),
       QStringLiteral("http://example.com/page")},
      {QStringLiteral("text/uri-list"), QByteArray("https://example.net/x.png\r\n"),
       QStringLiteral("https://example.net/x.png")},
  };
  for (const Case &c : cases) {
    QMimeData data;
    data.setData(c.format, c.bytes);
    TEnumFormats e(&data);
    EXPECT_TRUE(e.HasURL()) << c.format.toStdString();
    EXPECT_EQ(e.URL(), c.url) << c.format.toStdString();
    EXPECT_FALSE(e.HasFilenames());
  }
}

TEST(EnumFormats, TextOnly)
{
  QMimeData data;
  // The dash lies outside Latin-1, so Text() would lose it if it went through an 8-bit Latin-1
  // form.
  data.setText(QStringLiteral("Künstler – Titel"));
  TEnumFormats e(&data);
  EXPECT_FALSE(e.HasFilenames());
  EXPECT_TRUE(e.HasWide());
  EXPECT_EQ(e.Wide(), QStringLiteral("Künstler – Titel"));
  EXPECT_EQ(e.Text(), QStringLiteral("Künstler – Titel"));
  EXPECT_FALSE(e.HasDIB());
  EXPECT_FALSE(e.HasURL());
  // Getters for absent formats give a null picture or an empty list, so callers may ask without a
  // Has call first.
  EXPECT_TRUE(e.DIB().isNull());
  EXPECT_TRUE(e.Filenames().isEmpty());
}

TEST(EnumFormats, ImageOnly)
{
  // A picture can arrive as a QImage object or as encoded PNG bytes. Both must give the same
  // answers.
  for (bool asQtImage : {true, false}) {
    QMimeData data;
    if (asQtImage) {
      QImage img(4, 3, QImage::Format_RGB32);
      img.fill(Qt::red);
      data.setImageData(img);
    } else {
      data.setData(QStringLiteral("image/png"), Png(Qt::red));
    }
    TEnumFormats e(&data);
    EXPECT_TRUE(e.HasDIB());
    EXPECT_TRUE(e.HasBitmap());
    EXPECT_FALSE(e.HasText());
    const QImage dib = e.DIB();
    ASSERT_FALSE(dib.isNull());
    EXPECT_EQ(dib.size(), QSize(4, 3));
    EXPECT_EQ(dib.pixelColor(1, 1), QColor(Qt::red));
    // The bitmap travels as a GDI object, the DIB as memory.
    EXPECT_TRUE(e.HasBitmap());
    // The handle getters answer for the entry the last lookup found, which is why HasBitmap is
    // asked again after HasText and DIB.
    EXPECT_NE(e.GDIHandle(), 0u);
    EXPECT_EQ(e.GlobalHandle(), 0u);
  }
}

TEST(EnumFormats, WalkNamesAndAbsentFormats)
{
  QMimeData data;
  data.setText(QStringLiteral("x"));
  TEnumFormats e(&data);
  EXPECT_EQ(TEnumFormats::GetFormatName(1), QStringLiteral("unknown format (1)"));
  EXPECT_EQ(TEnumFormats::GetFormatName(CF_URL), QStringLiteral("UniformResourceLocator"));
  // A lookup that finds nothing leaves the enumerator on no entry, so Valid is false and the
  // handle is 0. HasText below finds an entry and moves onto it, and the same GlobalHandle call
  // then gives a value other than 0.
  EXPECT_FALSE(e.HasFormat(CF_HDROP));
  EXPECT_FALSE(e.Valid());
  EXPECT_EQ(e.GlobalHandle(), 0u);
  EXPECT_FALSE(e.HasMetafile());
  EXPECT_FALSE(e.HasEnhMetafile());
  EXPECT_FALSE(e.HasLocale());
  EXPECT_TRUE(e.HasText());
  EXPECT_NE(e.GlobalHandle(), 0u);
  EXPECT_EQ(e.MetafileHandle(), 0u);
  // A walk counts its steps and ends invalid.
  e.Reset();
  int formats = 0;
  while (e.Next())
    ++formats;
  EXPECT_EQ(formats, 3); // wide, 8-bit and OEM text
  // The last Next, which returns false, is counted too: 3 formats found + 1 failed step = 4.
  EXPECT_EQ(e.Count(), 4);
  EXPECT_FALSE(e.Valid());
  // Null data is allowed and behaves like a drop that holds nothing.
  TEnumFormats none(nullptr);
  EXPECT_FALSE(none.HasText());
  EXPECT_TRUE(none.Filenames().isEmpty());
}

TEST(EnumFormats, OwnTypeDrag)
{
  const QStringList files = {QStringLiteral("/music/a.mp3"), QStringLiteral("/music/b c.mp3")};
  // The caller owns the data MakeOwnDrag returns. It is declared before the enumerator that reads
  // it, so it is destroyed after it.
  std::unique_ptr<QMimeData> data(TEnumFormats::MakeOwnDrag(tdtTracks, QByteArray("12,13"), files));
  EXPECT_TRUE(data->hasFormat(QStringLiteral("application/x-tavrin-tracks")));
  TEnumFormats e(data.get());
  EXPECT_TRUE(e.HasOwnType(tdtTracks));
  EXPECT_FALSE(e.HasOwnType(tdtAlbums));
  EXPECT_EQ(e.OwnData(tdtTracks), QByteArray("12,13"));
  EXPECT_EQ(e.Filenames(), files); // other programs see the files
  // OwnTypeFormat gives the number for a drag type, and GetFormatName must lead from that number
  // back to the same name.
  EXPECT_EQ(TEnumFormats::GetFormatName(TEnumFormats::OwnTypeFormat(tdtTracks)),
            QStringLiteral("application/x-tavrin-tracks"));
  // Every own type has its own name under the program's prefix.
  QStringList names;
  // The list is written out by hand, so a new drag type is covered only once it is added here.
  for (TTavrinDragType t : {tdtTracks, tdtAlbums, tdtArtists, tdtPlaylistEntries, tdtExplorerNodes, tdtPictures}) {
    const QString n = TEnumFormats::OwnTypeName(t);
    EXPECT_TRUE(n.startsWith(QStringLiteral("application/x-tavrin-"))) << n.toStdString();
    EXPECT_FALSE(names.contains(n));
    names.append(n);
  }
}

/*
 * Tests the shared base classes for tag fields, tags, iterators and files through minimal
 * subclasses that touch no real tag format. SmallTag owns a list of fields filled by Add, and
 * lookups and the iterator work on that same list. The field tests set contents directly and
 * compare the XML and text made from them. FakeFile does the same for the block that describes a
 * file.
 */
#include "tags/QWJAbstractFile.h"
#include "tags/QWJAbstractTagClass.h"
#include "tags/QWJAbstractTagField.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace tavrin;

namespace {

class TextField : public TQWJAbstractTextField
{
public:
  using TQWJAbstractTextField::TQWJAbstractTextField;
  void LoadFromStream(QIODevice &, bool) override {}
  void SaveToStream(QIODevice &) override {}
};

// The ToString test below expects the name ValueField in its text, which is this class and not its
// base.
class ValueField : public TQWJAbstractValueField
{
public:
  using TQWJAbstractValueField::TQWJAbstractValueField;
  void LoadFromStream(QIODevice &, bool) override {}
  void SaveToStream(QIODevice &) override {}
};

class SmallTag : public TQWJAbstractTagClass
{
public:
  // The iterator is made while the list is still empty and yet finds fields added later, so it
  // must work on the live list and not on a copy.
  SmallTag() { FTagIterator = std::make_unique<TAbstractTagIterator>(FTagList); }
  // Appends without looking for the key, so duplicates are possible and the index follows the
  // order of the calls.
  void Add(const char *key, const QString &text)
  {
    auto field = std::make_unique<TextField>(QByteArray(key), true);
    field->SetContent(text);
    FTagList.push_back(std::move(field));
  }
  QString GetVersion() const override { return QStringLiteral("1.0"); }
  qint64 GetSize() const override { return 0; }
  void LoadFromStream(QIODevice &, const QString &, qint64, TSeekOrigin) override {}
  void SaveToStream(QIODevice &) override {}
  QString GetContentByKey(const QByteArray &key) const override
  {
    // A missing key gives a null field, and the cast turns that or a field of another kind into
    // null, so both end as an empty string. Read as an integer, that becomes 0.
    auto *f = dynamic_cast<TQWJAbstractTextField *>(FieldByKey(key));
    return f ? f->Content() : QString();
  }
  qint32 GetContentByKeyAsInteger(const QByteArray &key) const override { return GetContentByKey(key).toInt(); }
  bool GetIsEmpty() const override { return FTagList.empty(); }
};

class FakeFile : public TQWJAbstractFile
{
public:
  bool GetIsVBR() const override { return true; }
  QString GetFileType() const override { return QStringLiteral("MP3"); }
};

} // namespace

TEST(TagModel, ValueFieldExistsOnlyAboveZeroAndParsesText)
{
  struct Case { const char *text; qint32 value; bool exists; };
  // The whole text must be a number: "12a" gives -1 instead of 12. "0" is parsed and kept as
  // content, but the field still does not exist and writes no XML.
  const Case cases[] = {{"7", 7, true}, {"12a", -1, false}, {"0", 0, false}, {"-1", -1, false}, {"1", 1, true}};
  for (const auto &c : cases) {
    ValueField f("TRCK", true);
    f.SetValueAsString(QString::fromLatin1(c.text));
    EXPECT_EQ(f.Content(), c.value) << c.text;
    EXPECT_EQ(f.Exists(), c.exists) << c.text;
    EXPECT_EQ(f.ToXML().isEmpty(), !c.exists) << c.text;
  }
  // The lower-case key shows the difference between the outputs: ToXML raises it to TRCK, ToString
  // leaves it as given and writes true as -1.
  ValueField one("trck", false);
  one.SetValue(1);
  EXPECT_EQ(one.ToXML(), QStringLiteral("  <TagField name=\"TRCK\" content=\"1\"/>"));
  EXPECT_EQ(one.ToString(), QStringLiteral("Key: trck, Content: 1, Class: ValueField, Exists: -1"));
}

TEST(TagModel, TextFieldXmlEscapesContentAndUpperCasesKey)
{
  TextField f("Title", false);
  EXPECT_FALSE(f.Exists());
  EXPECT_TRUE(f.ToXML().isEmpty());
  // Covers the markup characters and one beyond ASCII, which comes out as its decimal code: U+00E9
  // is 233.
  f.SetContent(QStringLiteral("A<B & \"C\" caf\u00e9"));
  EXPECT_TRUE(f.Exists());
  EXPECT_EQ(f.ToXML(),
            QStringLiteral("  <TagField name=\"TITLE\" content=\"A&lt;B &amp; &quot;C&quot; caf&#233;\"/>"));
}

TEST(TagModel, KeyLookupIsCaseInsensitiveAndFirstWins)
{
  SmallTag tag;
  tag.Add("TIT2", QStringLiteral("first"));
  tag.Add("TPE1", QStringLiteral("artist"));
  tag.Add("tit2", QStringLiteral("second"));
  EXPECT_EQ(tag.IndexOfKey("tit2"), 0);
  EXPECT_EQ(tag.GetContentByKey("Tit2"), QStringLiteral("first"));
  EXPECT_EQ(tag.IndexOfKey("TALB"), -1);
  EXPECT_EQ(tag.FieldByKey("TALB"), nullptr);
  // Compares addresses: the iterator hands out the field in the list itself, which the tag goes on
  // owning.
  EXPECT_EQ(tag.TagIterator()->GetIteratorItemByKey("tpe1"), tag.TagList()[1].get());
  EXPECT_FALSE(tag.TagIterator()->ItemExists("TALB"));
}

TEST(TagModel, IteratorWalksAfterFirstAndRaisesPastTheEnd)
{
  SmallTag tag;
  tag.Add("A", QStringLiteral("1"));
  tag.Add("B", QStringLiteral("2"));
  tag.Add("C", QStringLiteral("3"));
  TAbstractTagIterator *it = tag.TagIterator();
  // Without First the walk starts at the second field.
  EXPECT_EQ(it->GetNextItem()->Key(), QByteArray("B"));
  QByteArray keys;
  // First puts the walk before field A, so the loop sees all three. Afterwards HasNextItem is
  // false, and a further GetNextItem throws instead of returning null.
  it->First();
  while (it->HasNextItem())
    keys += it->GetNextItem()->Key();
  EXPECT_EQ(keys, QByteArray("ABC"));
  EXPECT_THROW(it->GetNextItem(), EListError);
}

TEST(TagModel, FileDataBlock)
{
  FakeFile f;
  QBuffer dummy;
  // The path is split at its last slash, which stays with the folder, and the apostrophe in the
  // name gets a backslash even inside CDATA.
  f.LoadFromStream(dummy, QStringLiteral("/gone/It's.mp3"), 0);
  // 3725 seconds are 62 * 60 + 5, and the minutes are not carried into hours: "62:05".
  f.SetDuration(3725);
  f.SetFileSize(5242880);
  f.SetVersion(QStringLiteral("MPEG 1 Layer III"));
  const QString xml = f.ToXML();
  EXPECT_TRUE(xml.startsWith(QStringLiteral("<FileData type=\"MP3\" exists=\"0\">\r\n"))) << qPrintable(xml);
  EXPECT_TRUE(xml.endsWith(QStringLiteral("</FileData>\r\n")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<FileField name=\"Filename\"><![CDATA[It\\'s.mp3]]></FileField>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<FileField name=\"Location\"><![CDATA[/gone/]]></FileField>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("name=\"DurationString\" value=\"62:05\"")));
  EXPECT_TRUE(xml.contains(QStringLiteral("name=\"VBR\" value=\"1\"")));

  struct Case { qint64 size; const char *text; };
  // The unit changes somewhere above 2^30, which still reads as 1024.00 MB, and by 2^31 at the
  // latest. The casts come before the shifts because these sizes do not fit a 32-bit int.
  const Case sizes[] = {{5242880, "5.00 MB"}, {qint64(1) << 30, "1024.00 MB"}, {qint64(1) << 31, "2.00 GB"},
                        {qint64(5) << 32, "20.00 GB"}};
  for (const auto &c : sizes)
    EXPECT_EQ(TQWJAbstractFile::SizeText(c.size), QString::fromLatin1(c.text));
}

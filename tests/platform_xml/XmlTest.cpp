/*
 * Exercises the XML layer on three levels: the event readers SaxParse, SaxParseFile and
 * SaxPushParser, the XmlDocument tree, and XslTemplate transformations. The reader tests pass a
 * Recorder as handler, which turns callbacks into strings that can be compared as a list. Much of
 * the file deals with input from outside: entities, broken text, FIFOs and stylesheets that try to
 * write. Failures are expected as a false result with an error message, also when a handler
 * throws.
 */
#include "platform/xml/Xml.h"
#include "common/EntityDocuments.h"
#include "common/FifoWatchdog.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <sys/stat.h>

using namespace tavrin;
using namespace tavrin::xml;

namespace {

// Writes each callback as one string, so order and content are compared together: "<a x=1" for a
// start, "T:" for text and "/a" for an end.
struct Recorder : SaxHandler
{
  QStringList Events;
  void StartElement(const QString &n, const QList<Attribute> &a) override
  {
    QString s = QStringLiteral("<") + n;
    for (const Attribute &x : a)
      s += QStringLiteral(" %1=%2").arg(x.Name, x.Value);
    Events << s;
  }
  void Characters(const QString &t) override { Events << QStringLiteral("T:") + t; }
  void EndElement(const QString &n) override { Events << QStringLiteral("/") + n; }
};

} // namespace

TEST(XmlReader, ReportsElementsAttributesAndText)
{
  Recorder r;
  ParseError e;
  ASSERT_TRUE(SaxParse("<a x='1' xmlns:p='urn:p'><p:b>t&amp;&#233;</p:b><![CDATA[<c>]]><c/></a>", r, &e));
  // The namespace declaration is not reported as an attribute, and names keep their prefix. CDATA
  // arrives as ordinary text.
  EXPECT_EQ(r.Events, (QStringList{"<a x=1", "<p:b", QString::fromUtf8("T:t&é"), "/p:b", "T:<c>", "<c", "/c", "/a"}));
}

TEST(XmlReader, BrokenDocumentFailsWithPosition)
{
  Recorder r;
  ParseError e;
  EXPECT_FALSE(SaxParse("<a>\n<b>text</a>", r, &e));
  EXPECT_TRUE(e.Fatal);
  // The end tag that does not match stands on the second line, after the line break.
  EXPECT_EQ(e.Line, 2);
  EXPECT_FALSE(e.Message.isEmpty());
}

// Outside files must not pull in other files, the network, or blow up through nested entities.
TEST(XmlReader, EntitiesAreNotExpanded)
{
  const QString dir = test::MakeTempDir();
  test::WriteAll(dir + "/secret.txt", "SECRET");
  const QByteArray xxe = "<?xml version='1.0'?><!DOCTYPE a [<!ENTITY e SYSTEM 'file://" + dir.toUtf8() +
                         "/secret.txt'>]><a>&e;</a>";
  // Each level repeats the one below ten times, so the three levels make 1000 times "ha", or 2000
  // characters, out of a few short lines.
  const QByteArray laughs = "<?xml version='1.0'?><!DOCTYPE a [<!ENTITY l0 'ha'>"
                            "<!ENTITY l1 '&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;'>"
                            "<!ENTITY l2 '&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;'>"
                            "<!ENTITY l3 '&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;'>]><a>&l3;</a>";
  for (const QByteArray &doc : {xxe, laughs}) {
    Recorder r;
    ParseError e;
    // The result is left open: refusing the document and reading it without the entities are both
    // fine, as long as no replacement text comes through.
    SaxParse(doc, r, &e);
    EXPECT_FALSE(r.Events.join(QString()).contains(QLatin1String("SECRET")));
    EXPECT_FALSE(r.Events.join(QString()).contains(QLatin1String("haha")));
    XmlDocument d;
    d.LoadBytes(doc);
    EXPECT_FALSE(d.DocumentElement().Text().contains(QLatin1String("SECRET")));
    EXPECT_FALSE(d.DocumentElement().Text().contains(QLatin1String("haha")));
  }
}

// Reading an attribute expands the entity references in it, at a cost that grows with the square of their
// number: a document loads declared entities unexpanded and says that they are declared, for a loader of outside
// files to refuse. A document type without them is read as before.
TEST(XmlReader, DocumentsSayWhetherTheyDeclareEntities)
{
  // Together with the 50000 characters of the first entity below, 20000 references would expand to
  // 1,000,000,000 characters.
  const QByteArray uses = QByteArray("&e;").repeated(20000);
  // The last document declares a parameter entity and never uses it: the declaration alone must be
  // enough to be noticed.
  const QByteArray declared[] = {
      "<!DOCTYPE a [<!ENTITY e '" + QByteArray(50000, 'x') + "'>]><a v='" + uses + "'/>",
      "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>",
      "<!DOCTYPE a [<!ENTITY % p 'x'>]><a/>",
  };
  for (const QByteArray &doc : declared) {
    SCOPED_TRACE(doc.left(40).toStdString());
    XmlDocument d;
    ASSERT_TRUE(d.LoadBytes(doc));
    EXPECT_TRUE(d.DeclaresEntities());
  }
  // A document type with an outside DTD and an element declaration, but no entity, is still
  // accepted, although no a.dtd is supplied.
  const QByteArray plain = "<?xml version='1.0'?><!DOCTYPE a SYSTEM 'a.dtd' [<!ELEMENT a ANY>]><a v='1'>t</a>";
  Recorder r;
  ParseError e;
  EXPECT_TRUE(SaxParse(plain, r, &e)) << e.Message.toStdString();
  EXPECT_EQ(r.Events, (QStringList{"<a v=1", "T:t", "/a"}));
  XmlDocument d;
  ASSERT_TRUE(d.LoadBytes(plain));
  EXPECT_EQ(d.DocumentElement().Attribute("v"), QStringLiteral("1"));
  EXPECT_FALSE(d.DeclaresEntities());
}

// The reader refuses a document whose type declares entities, as the document loaders of outside files do:
// an attribute read would expand them, and text is not taken from them either.
TEST(XmlReader, RefusesDocumentsThatDeclareEntities)
{
  // Taken before the first document, as the base for the bound checked after the loop.
  const long before = test::PeakResidentKb();
  for (const test::TEntityCase &c : test::EntityCases()) {
    SCOPED_TRACE(c.Name);
    // The marks stand in an attribute and in text, the two places where content can refer to an
    // entity.
    const QByteArray doc = test::WithEntities(c, "a", "<a v=\"@@\"><b>@@</b></a>");
    for (const bool asFile : {false, true}) {
      Recorder r;
      ParseError e;
      bool read = false;
      if (asFile) {
        const QString file = test::MakeTempDir() + QStringLiteral("/entities.xml");
        test::WriteAll(file, doc);
        read = SaxParseFile(file, r, &e);
      } else {
        read = SaxParse(doc, r, &e);
      }
      EXPECT_FALSE(read);
      EXPECT_TRUE(e.Fatal);
      // Not even the start of the root may be reported, so the refusal has to come before the
      // handler hears of any element.
      EXPECT_TRUE(r.Events.isEmpty()) << r.Events.join(' ').left(80).toStdString();
    }
  }
  EXPECT_LT(test::PeakResidentKb() - before, test::kEntityMemoryBoundKb);
}

// A FIFO under a document's or a stylesheet's name is refused at once: opening it would wait for a writer.
TEST(XmlReader, FifosAreRefusedWithoutWaiting)
{
  const QString fifo = test::MakeTempDir() + QStringLiteral("/template.xml");
  // Owner read and write are granted, so the refusal cannot come from missing rights.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QStringList errors;
  // The four loads run under a watchdog, as one that opened the FIFO would block for good. Their
  // messages are collected and checked afterwards.
  const bool hung = test::HungOnFifo(fifo, [&] {
    XmlDocument d;
    EXPECT_FALSE(d.LoadFile(fifo));
    errors << d.LastError().Message;
    EXPECT_FALSE(d.LoadOutsideFile(fifo));
    Recorder r;
    ParseError e;
    EXPECT_FALSE(SaxParseFile(fifo, r, &e));
    errors << e.Message;
    XslTemplate t;
    EXPECT_FALSE(t.LoadFile(fifo));
    errors << t.LastError();
  }, 10);
  EXPECT_FALSE(hung);
  for (const QString &error : errors)
    EXPECT_TRUE(error.contains(QLatin1String("not a regular file"))) << error.toStdString();
}

TEST(XmlReader, HandlerExceptionStopsTheParse)
{
  // Overrides only the text callback, so the start of the element is still recorded before the
  // throw.
  struct Thrower : Recorder
  {
    void Characters(const QString &) override { throw Exception(QStringLiteral("stop here")); }
  } r;
  ParseError e;
  // The exception must not leave SaxParse: it becomes a false result, with the exception's text as
  // the error message.
  EXPECT_FALSE(SaxParse("<a>x</a>", r, &e));
  EXPECT_EQ(e.Message, QStringLiteral("stop here"));
}

// The push reader gives what the whole-text reader gives, however the text is cut; text may come in pieces.
TEST(XmlPushReader, ReadsTextAsItArrives)
{
  const QByteArray doc = "<?xml version='1.0'?><a x='1' xmlns:p='urn:p'><p:b>t&amp;&#233;</p:b><![CDATA[<c>]]><c/></a>";
  Recorder whole;
  ParseError e;
  ASSERT_TRUE(SaxParse(doc, whole, &e));
  // Joins neighbouring text events, since the push reader may deliver one text in several pieces:
  // "T:t&" followed by "T:é" becomes "T:t&é".
  auto joined = [](const QStringList &AEvents) {
    QStringList out;
    for (const QString &ev : AEvents)
      if (ev.startsWith(QLatin1String("T:")) && !out.isEmpty() && out.last().startsWith(QLatin1String("T:")))
        out.last() += ev.mid(2);
      else
        out << ev;
    return out;
  };
  // A piece of one byte cuts through tags, references and the CDATA marks alike; the last size
  // feeds everything at once.
  for (const int piece : {1, 3, 7, int(doc.size())}) {
    SCOPED_TRACE(piece);
    Recorder r;
    SaxPushParser parser(r);
    for (qsizetype at = 0; at < doc.size(); at += piece)
      ASSERT_TRUE(parser.Feed(doc.mid(at, piece))) << parser.Error().Message.toStdString();
    EXPECT_TRUE(parser.Finish());
    EXPECT_EQ(joined(r.Events), joined(whole.Events));
  }
  // The first element is there before the rest of the text.
  Recorder early;
  SaxPushParser parser(early);
  // The text ends in the middle of the second item's start tag. The first item has to be reported
  // already, and the unfinished tag must not be.
  ASSERT_TRUE(parser.Feed("<list><item>one</item><it"));
  EXPECT_EQ(early.Events, (QStringList{"<list", "<item", "T:one", "/item"}));
  // The list is never closed, so the end of the input is an error here.
  EXPECT_FALSE(parser.Finish());
}

TEST(XmlPushReader, RefusesBrokenTextEntitiesAndStopsOnAThrow)
{
  {
    Recorder r;
    SaxPushParser parser(r);
    EXPECT_TRUE(parser.Feed("<a><b>"));
    // "b" is still open, so this end tag does not match.
    EXPECT_FALSE(parser.Feed("</a>"));
    EXPECT_TRUE(parser.Error().Fatal);
    // After a fatal error the parser stays failed, even for a piece that would be well-formed by
    // itself.
    EXPECT_FALSE(parser.Feed("<c/>"));
  }
  for (const test::TEntityCase &c : test::EntityCases()) {
    SCOPED_TRACE(c.Name);
    Recorder r;
    SaxPushParser parser(r);
    const bool fed = parser.Feed(test::WithEntities(c, "a", "<a v=\"@@\"><b>@@</b></a>"));
    // The refusal may come from either call; Finish is only asked when Feed took the text.
    EXPECT_FALSE(fed && parser.Finish());
    EXPECT_TRUE(r.Events.isEmpty()) << r.Events.join(' ').left(80).toStdString();
  }
  struct Thrower : Recorder
  {
    void Characters(const QString &) override { throw Exception(QStringLiteral("stop here")); }
  } r;
  SaxPushParser parser(r);
  // As with the whole-text reader, the exception ends as a failed call and a message.
  EXPECT_FALSE(parser.Feed("<a>x</a>"));
  EXPECT_EQ(parser.Error().Message, QStringLiteral("stop here"));
}

TEST(XmlDocument, LoadQueryAndEdit)
{
  XmlDocument d;
  // The text is already Unicode, while its declaration names ISO-8859-1; that declaration must not
  // garble the accented letter.
  ASSERT_TRUE(d.LoadXml(QStringLiteral("<?xml version='1.0' encoding='ISO-8859-1'?>"
                                       "<project><metadata><name>n</name><language>Deutsch \u00e9</language>"
                                       "</metadata></project>")));
  EXPECT_EQ(d.SelectSingleNode("//project/metadata/language").Text(), QStringLiteral("Deutsch \u00e9"));
  EXPECT_TRUE(d.SelectSingleNode("//nothing").IsNull());
  XmlNode root = d.DocumentElement();
  EXPECT_EQ(root.ChildElements().first().ChildElements().size(), 2);

  XmlNode n = root.AppendElement("v");
  // The value holds both kinds of quotes, "<" and "&", so it survives only if writing escapes it
  // properly.
  n.SetAttribute("a", "x\"<&'y");
  // "]]>" may not stand unescaped in XML text, and the last character takes two UTF-16 units in a
  // QString.
  n.SetText("1 < 2 & ]]> \U0001F3B5");
  XmlDocument back;
  // Reading the output into a fresh document checks writer and reader together.
  ASSERT_TRUE(back.LoadBytes(d.ToUtf8()));
  EXPECT_EQ(back.SelectSingleNode("/project/v").Attribute("a"), QStringLiteral("x\"<&'y"));
  EXPECT_EQ(back.SelectSingleNode("/project/v").Text(), QStringLiteral("1 < 2 & ]]> \U0001F3B5"));

  // This document still holds the one loaded above: a failed load must drop it instead of leaving
  // the old content in place.
  EXPECT_FALSE(back.LoadXml("<a><b></a>"));
  EXPECT_TRUE(back.IsEmpty());
  EXPECT_TRUE(back.LastError().Fatal);
}

// The include is given by bare file name, so it has to be found relative to the main stylesheet's
// folder.
TEST(XslTemplate, TransformsWithIncludeAndParams)
{
  const QString dir = test::MakeTempDir();
  test::WriteAll(dir + "/inc.xsl", "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                                   "<xsl:variable name='T_001'>Hello</xsl:variable></xsl:stylesheet>");
  test::WriteAll(dir + "/main.xsl",
                 "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                 "<xsl:include href='inc.xsl'/><xsl:param name='who'/><xsl:output method='text'/>"
                 "<xsl:template match='/'><xsl:value-of select='$T_001'/>, <xsl:value-of select='$who'/>"
                 "/<xsl:value-of select='/r/@n'/></xsl:template></xsl:stylesheet>");
  XslTemplate t;
  ASSERT_TRUE(t.LoadFile(dir + "/main.xsl")) << t.LastError().toStdString();
  XmlDocument src;
  ASSERT_TRUE(src.LoadXml("<r n='7'/>"));
  // The parameter holds both kinds of quotes, which no XPath 1.0 string literal can, so it must
  // arrive as a plain value. The result joins the included variable, the parameter and the source
  // attribute: "Hello", "it's "me"" and 7.
  EXPECT_EQ(t.Transform(src, {{"who", "it's \"me\""}}), QByteArray("Hello, it's \"me\"/7"));
}

TEST(XslTemplate, MayNotWriteFiles)
{
  const QString dir = test::MakeTempDir();
  // exsl:document is the EXSLT element that writes a result to a separate file, here to out.txt in
  // the temporary folder.
  const QByteArray xsl = "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
                         "xmlns:exsl='http://exslt.org/common' extension-element-prefixes='exsl'>"
                         "<xsl:template match='/'><exsl:document href='" +
                         dir.toUtf8() + "/out.txt' method='text'>x</exsl:document></xsl:template></xsl:stylesheet>";
  XslTemplate t;
  XmlDocument src;
  ASSERT_TRUE(src.LoadXml("<r/>"));
  // Refusing the stylesheet, throwing during the transformation and ignoring the element are all
  // acceptable; what counts is that no file appears.
  if (t.LoadBytes(xsl, dir + "/w.xsl")) {
    try {
      t.Transform(src);
    } catch (const EXmlError &) {
    }
  }
  EXPECT_FALSE(QFile::exists(dir + "/out.txt"));
}

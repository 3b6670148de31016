/*
 * Builds a small native translation file, loads it into the translation engine and checks the
 * label stylesheets generated from its sections. The skin test compares the written bytes, then
 * lets xsltproc run a skin that includes the result, so the labels are followed from the native
 * XML to the final text. The second test covers sections without labels and the variant that
 * writes into a single given folder.
 */
#include "foundation/Errors.h"
#include "core/helpers/LabelingFiles.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "XmlTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace tavrin;

namespace {

// A native file whose "XSL" section holds twelve labels, some of them hostile to XML.
QString WriteNative(const QString &dir)
{
  QString strings;
  // The labels are pasted into the XML as they stand, so markup characters are already escaped
  // here; a bare "&" would leave the native file malformed. The engine should hand back "A & B"
  // for the second one.
  const QStringList labels{"Artist", "A &amp; B", "&lt;b&gt;bold&lt;/b&gt;", "]]&gt; end", "\xF0\x9F\x8E\xB5 music",
                           "quote \" and ' and @", "7", "8", "9", "10", "11", "twelve"};
  // Indexes start at 0 while the stylesheet variables start at T_001, so index 11, "twelve", is
  // expected as T_012.
  for (int i = 0; i < labels.size(); ++i)
    strings += QStringLiteral("<s index=\"%1\">%2</s>").arg(i).arg(labels[i]);
  const QString native = dir + "/native.xml";
  test::WriteAll(native, ("<project><categories><c name=\"XSL\">" + strings +
                          "</c><c name=\"SummaryXSL\"></c></categories></project>")
                             .toUtf8());
  return native;
}

} // namespace

TEST(LabelingFiles, SkinIncludesTheLabelsAndRunsUnderXsltproc)
{
  const QString dir = test::MakeTempDir();
  TTavrinTranslationEngine e;
  e.LoadTranslation(WriteNative(dir), "");

  const QString skins = dir + "/skins";
  for (const char *s : {"/Blue", "/Plain", "/NoMarker"})
    QDir().mkpath(skins + s);
  // The relative include picks up the labeling.xsl beside the skin file. The bars keep
  // neighbouring labels apart in the output.
  const QByteArray skin = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                          "<xsl:include href=\"labeling.xsl\"/><xsl:output method=\"text\" encoding=\"UTF-8\"/>"
                          "<xsl:template match=\"/\"><xsl:value-of select=\"$T_001\"/>|<xsl:value-of select=\"$T_002\"/>|"
                          "<xsl:value-of select=\"$T_003\"/>|<xsl:value-of select=\"$T_004\"/>|"
                          "<xsl:value-of select=\"$T_005\"/>|<xsl:value-of select=\"$T_006\"/>|"
                          "<xsl:value-of select=\"$T_012\"/></xsl:template></xsl:stylesheet>";
  test::WriteAll(skins + "/Blue/artist.xsl", skin);
  // NoMarker gets no artist.xsl, and that difference decides which folders receive a labeling.xsl.
  test::WriteAll(skins + "/Plain/artist.xsl", skin);
  CreateMIBLabelingFiles(e, skins);
  EXPECT_FALSE(QFile::exists(skins + "/NoMarker/labeling.xsl"));

  const QByteArray written = test::ReadAll(skins + "/Blue/labeling.xsl");
  EXPECT_TRUE(written.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<xsl:stylesheet"));
  // The closing tag right after T_012 shows that no thirteenth variable follows.
  EXPECT_TRUE(written.contains("<xsl:variable name=\"T_012\">twelve</xsl:variable>\r\n</xsl:stylesheet>"));
  EXPECT_EQ(written, test::ReadAll(skins + "/Plain/labeling.xsl"));
  EXPECT_EQ(test::XmllintErrors(skins + "/Blue/labeling.xsl"), QString());

  // The skip leaves the test here, so the checks that need no xsltproc come first.
  if (!test::HaveProgram("xsltproc"))
    GTEST_SKIP() << "xsltproc is not installed";
  test::WriteAll(dir + "/data.xml", "<data/>");
  QByteArray out, err;
  ASSERT_EQ(test::RunProgram("xsltproc", {"--nonet", skins + "/Blue/artist.xsl", dir + "/data.xml"}, &out, &err), 0)
      << err.toStdString();
  EXPECT_EQ(QString::fromUtf8(out),
            QString::fromUtf8("Artist|A & B|<b>bold</b>|]]> end|\xF0\x9F\x8E\xB5 music|quote \" and ' and @|twelve"));
}

TEST(LabelingFiles, EmptySectionAndSingleFolder)
{
  const QString dir = test::MakeTempDir();
  TTavrinTranslationEngine e;
  e.LoadTranslation(WriteNative(dir), "");
  // Three pieces mean two line breaks: no variable lines, and no break after the end tag, which
  // would add a fourth, empty piece.
  EXPECT_EQ(LabelingStylesheet(e, "SummaryXSL").split("\r\n").size(), 3);  // declaration, start, end
  EXPECT_EQ(LabelingStylesheet(e, "Missing").split("\r\n").size(), 3);

  const QString mp3a = dir + "/mp3a";
  QDir().mkpath(mp3a);
  // "old" is not XML, so xmllint would have something to report if the existing file were kept.
  test::WriteAll(mp3a + "/labeling.xsl", "old");
  CreateMP3ALabelingFile(e, mp3a);
  EXPECT_EQ(test::XmllintErrors(mp3a + "/labeling.xsl"), QString());
  EXPECT_THROW(CreateMP3ALabelingFile(e, dir + "/missing/folder"), EFileError);
}

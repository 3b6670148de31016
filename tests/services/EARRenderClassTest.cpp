// The now-playing page's transform: the page is what xsltproc makes of the same data with the same parameters
// (with the page scheme's policy for the web view); the page's name, the parameters (an apostrophe in the
// template's folder, section states missing and set, Last.fm), text data, and a missing template.

#include "services/musicinfo/nowplaying/EARRenderClass.h"

#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "services/musicinfo/pipeline/MIBRenderWorker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// Prints the root element's name and five parameters, each in a paragraph with its own id, so that
// a test can look up one value by an exact string.
const char kTemplate[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
    "<xsl:output method=\"html\" encoding=\"UTF-8\"/>\n"
    "<xsl:param name=\"template_path_escaped\"/><xsl:param name=\"mib_template_path\"/>"
    "<xsl:param name=\"state_favkey\"/><xsl:param name=\"state_artdetkey\"/><xsl:param name=\"use_last_fm\"/>\n"
    "<xsl:template match=\"/\"><html><head><title>t</title></head><body>"
    "<p id=\"root\"><xsl:value-of select=\"name(/*)\"/></p><p id=\"path\"><xsl:value-of "
    "select=\"$template_path_escaped\"/></p><p id=\"skin\"><xsl:value-of select=\"$mib_template_path\"/></p>"
    "<p id=\"fav\"><xsl:value-of select=\"$state_favkey\"/></p><p id=\"det\"><xsl:value-of "
    "select=\"$state_artdetkey\"/></p><p id=\"lastfm\"><xsl:value-of select=\"$use_last_fm\"/></p>"
    "</body></html></xsl:template>\n</xsl:stylesheet>\n";

// A file that cannot be opened reads as empty, so a page that was never written shows up below as
// a failed comparison.
QByteArray Read(const QString &AFile)
{
  QFile f(AFile);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(EARRenderClass, PagesAsXsltprocMakesThem)
{
  if (!HaveProgram(QStringLiteral("xsltproc")))
    GTEST_SKIP() << "xsltproc is needed";
  const QString root = MakeTempDir(QStringLiteral("earrender"));
  // The apostrophes make the escaped form of this path differ from the plain one, which the check
  // of the "path" paragraph relies on.
  const QString skinFolder = root + QStringLiteral("/Rock 'n' Roll");
  const QString out = root + QStringLiteral("/out");
  ASSERT_TRUE(QDir().mkpath(skinFolder) && QDir().mkpath(out));
  const QString xsl = skinFolder + QStringLiteral("/ear.xsl");
  WriteAll(xsl, kTemplate);
  const QString data = root + QStringLiteral("/data.xml");
  WriteAll(data, "<track><title>x</title></track>");
  TRegTavrin &reg = *Glo()->Reg();
  // Pages store a section's state under its bare name; the templates read it with the prefix.
  reg.WriteStateVariable(QStringLiteral("favkey"), 1);
  Glo()->Session()->SetUseLastFM(true);
  // A shared_ptr made with a deleter calls it even for a null pointer, so the settings go back at
  // every exit from the test, a failed ASSERT included.
  const std::shared_ptr<void> restore(nullptr, [&reg](void *) {
    reg.WriteStateVariable(QStringLiteral("favkey"), 0);
    Glo()->Session()->SetUseLastFM(false);
  });

  // The summary pass gives its own name prefix. The web pass gives an empty one, and the page is
  // then named after the template: ear.xsl gives "ear_".
  for (const bool web : {false, true}) {
    SCOPED_TRACE(web ? "web view" : "summary");
    TEARRenderClass render(xsl, QStringLiteral("UTF-8"));
    render.SetTempDirectory(out);
    // Given without a closing slash; the "skin" paragraph below must show one added.
    render.SetMIBSkinFolder(QStringLiteral("/skins/ZeV Urude/Default"));
    render.SetForWebView(web);
    EXPECT_EQ(render.ResourceDirectory(), skinFolder + QLatin1Char('/'));
    const QString page = render.RenderDocument(data, web ? QString() : QStringLiteral("summary_"));
    ASSERT_FALSE(page.isEmpty()) << qPrintable(render.ErrorMessage());
    // The folder is escaped because it goes into a pattern, where a dot or a plus would have its
    // own meaning. The 36 characters in braces are a GUID in capitals.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1/%2\\{[0-9A-F-]{36}\\}\\.html$")
                                       .arg(QRegularExpression::escape(out), web ? "ear_" : "summary_"))
                    .match(page)
                    .hasMatch())
        << qPrintable(page);
    // The page is private to the user: neither the group nor others may read it.
    EXPECT_EQ(QFileInfo(page).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    QStringList args;
    // xsltproc gets the parameters the renderer itself reports, so this comparison proves the
    // transform and not the values; those are checked one by one further down.
    for (const xml::Attribute &p : render.TemplateParameters())
      args << QStringLiteral("--stringparam") << p.Name << p.Value;
    args << xsl << data;
    QByteArray expected, err;
    ASSERT_EQ(RunProgram(QStringLiteral("xsltproc"), args, &expected, &err), 0) << err.constData();
    // Only the web page goes through MIBPageBytes; the summary must equal xsltproc's output byte
    // for byte.
    EXPECT_EQ(Read(page), web ? MIBPageBytes(expected) : expected);
    // The values the template printed.
    const QByteArray html = Read(page);
    // The folder's last part must print as Rock \'n\' Roll/ with a backslash before each
    // apostrophe. The replacement works on a copy, as skinFolder is used again in the next pass.
    EXPECT_TRUE(html.contains("<p id=\"path\">" + (QString(skinFolder).replace("'", "\\'") + "/").toUtf8() + "</p>"))
        << html.constData();
    EXPECT_TRUE(html.contains("<p id=\"skin\">/skins/ZeV Urude/Default/</p>"));
    EXPECT_TRUE(html.contains("<p id=\"fav\">1</p>"));
    EXPECT_TRUE(html.contains("<p id=\"det\">0</p>")) << "a missing state is 0";
    // The flag set to true above reaches the template as -1, not as 1.
    EXPECT_TRUE(html.contains("<p id=\"lastfm\">-1</p>"));
  }
  // Backslashes are doubled and apostrophes get one in front. The backslash added for an
  // apostrophe is not doubled in turn, so 'n' becomes \'n\'.
  EXPECT_EQ(TEARRenderClass::EscapeForScript(QStringLiteral("C:\\Rock 'n' Roll\\")),
            QStringLiteral("C:\\\\Rock \\'n\\' Roll\\\\"));

  // Text data, none given: the stand-in document.
  TEARRenderClass memory(xsl, QStringLiteral("UTF-8"));
  const QString target = out + QStringLiteral("/mem.html");
  ASSERT_TRUE(memory.RenderDocumentFromMemory(QString(), target)) << qPrintable(memory.ErrorMessage());
  EXPECT_TRUE(Read(target).contains("<p id=\"root\">noalbum</p>"));
  // A page there already is not overwritten.
  EXPECT_FALSE(TEARRenderClass(xsl, QStringLiteral("UTF-8")).RenderDocumentFromMemory(QString(), target));

  // A missing template: no page, and the reason with the way out.
  TEARRenderClass missing(root + QStringLiteral("/none/ear.xsl"), QStringLiteral("UTF-8"));
  missing.SetTempDirectory(out);
  // Counted before the failing render, as the folder already holds the pages made above; the
  // number must be the same afterwards.
  const int before = int(QDir(out).entryList(QDir::Files).size());
  EXPECT_TRUE(missing.RenderDocument(data, QString()).isEmpty());
  EXPECT_TRUE(missing.ErrorMessage().startsWith(QStringLiteral("Error loading XML document.")));
  EXPECT_TRUE(missing.ErrorMessage().endsWith(
      QStringLiteral("Check that you have a valid template and or language file set in the preferences.")));
  EXPECT_EQ(int(QDir(out).entryList(QDir::Files).size()), before);
}

} // namespace
} // namespace tavrin::test

// The page scheme's roots: which addresses name a file a page may load, whatever the path holds.
#include "platform/webengine/PageScheme.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// A failed ASSERT leaves only this function, not the test that called it; the failure is still
// recorded.
void Touch(const QString &APath)
{
  QFile f(APath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
}

} // namespace

// ResolveFile is expected to return the real path of a file inside one of the roots, or an empty
// string for anything it refuses.
TEST(PageScheme, ServesFilesInsideTheRootsOnly)
{
  // Results are compared as real paths, so links in the temporary folder's own path are resolved
  // first; otherwise right answers would look different.
  const QString base = QDir(MakeTempDir(QStringLiteral("scheme"))).canonicalPath();
  // The skin folder's path holds a space, which has to survive the way into an address and back.
  const QString temp = base + QStringLiteral("/temp"), skin = base + QStringLiteral("/Zev Urude/Default"),
                outside = base + QStringLiteral("/outside");
  for (const QString &d : {temp, skin, outside})
    ASSERT_TRUE(QDir().mkpath(d));
  Touch(temp + QStringLiteral("/mib_{1}.html"));
  Touch(skin + QStringLiteral("/mib.css"));
  Touch(outside + QStringLiteral("/secret.txt"));
  Touch(temp + QStringLiteral("/a b&c#d?.jpg"));
  // The first two links lead out of the roots, one to a file and one to a folder. The third leads
  // from one root into the other.
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("/secret.txt"), temp + QStringLiteral("/link.txt")));
  ASSERT_TRUE(QFile::link(outside, skin + QStringLiteral("/dir")));
  ASSERT_TRUE(QFile::link(skin + QStringLiteral("/mib.css"), temp + QStringLiteral("/inside.css")));
  // One root ends in a slash and the other does not; both spellings must work.
  const QStringList roots{temp + QLatin1Char('/'), skin};

  // FileUrl has to encode "#" and "?", or the rest of the name would be taken for a fragment or a
  // query. inside.css is served under its target's path, because that target lies in a root as
  // well. "%2e%2e" is the encoded form of ".." and must not get past the check. "/temp2/x" begins
  // with the same text as the temp root but lies beside it, so comparing plain prefixes is not
  // enough.
  const struct
  {
    QString Url;
    QString File;  // empty: refused
  } cases[] = {
      {QStringLiteral("tavrin-page://") + temp + QStringLiteral("/mib_%7B1%7D.html"), temp + QStringLiteral("/mib_{1}.html")},
      {TPageSchemeHandler::FileUrl(skin + QStringLiteral("/mib.css")).toString(), skin + QStringLiteral("/mib.css")},
      {TPageSchemeHandler::FileUrl(temp + QStringLiteral("/a b&c#d?.jpg")).toString(), temp + QStringLiteral("/a b&c#d?.jpg")},
      {TPageSchemeHandler::FileUrl(temp + QStringLiteral("/inside.css")).toString(), skin + QStringLiteral("/mib.css")},
      {QStringLiteral("tavrin-page://") + temp + QStringLiteral("/../outside/secret.txt"), QString()},
      {QStringLiteral("tavrin-page://") + temp + QStringLiteral("/%2e%2e/outside/secret.txt"), QString()},
      {QStringLiteral("tavrin-page://") + temp + QStringLiteral("/link.txt"), QString()},
      {QStringLiteral("tavrin-page://") + skin + QStringLiteral("/dir/secret.txt"), QString()},
      {QStringLiteral("tavrin-page://") + outside + QStringLiteral("/secret.txt"), QString()},
      {QStringLiteral("tavrin-page://") + temp, QString()},  // a folder
      {QStringLiteral("tavrin-page://") + temp + QStringLiteral("/missing.html"), QString()},
      {QStringLiteral("tavrin-page://host") + temp + QStringLiteral("/mib_%7B1%7D.html"), QString()},
      {QStringLiteral("file://") + temp + QStringLiteral("/mib_%7B1%7D.html"), QString()},
      {QStringLiteral("tavrin-page://") + base + QStringLiteral("/temp2/x"), QString()},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TPageSchemeHandler::ResolveFile(QUrl(c.Url), roots), c.File) << qPrintable(c.Url);
  // A root that does not exist serves nothing.
  EXPECT_EQ(TPageSchemeHandler::ResolveFile(TPageSchemeHandler::FileUrl(skin + QStringLiteral("/mib.css")),
                                            {base + QStringLiteral("/none")}),
            QString());
}

// No qwebchannel.js is ever created here, so the answer has to come from the address and the
// folders, not from a file being there.
TEST(PageScheme, ChannelScriptOnlyDirectlyInARoot)
{
  const QString base = QDir(MakeTempDir(QStringLiteral("channel"))).canonicalPath();
  const QString skin = base + QStringLiteral("/skin"), outside = base + QStringLiteral("/outside");
  for (const QString &d : {skin + QStringLiteral("/sub"), outside})
    ASSERT_TRUE(QDir().mkpath(d));
  // Gives a folder that looks as if it were inside the root but really lies outside.
  ASSERT_TRUE(QFile::link(outside, skin + QStringLiteral("/dir")));
  const QStringList roots{skin + QLatin1Char('/')};
  // "/sub/../qwebchannel.js" comes out directly in the root and is served, while the same name one
  // folder down is not. The name must match in full, so ".jsx" is refused.
  const struct
  {
    QString Path;
    bool Served;
  } cases[] = {
      {skin + QStringLiteral("/qwebchannel.js"), true},
      {skin + QStringLiteral("/sub/qwebchannel.js"), false},
      {skin + QStringLiteral("/dir/qwebchannel.js"), false},
      {skin + QStringLiteral("/sub/../qwebchannel.js"), true},
      {outside + QStringLiteral("/qwebchannel.js"), false},
      {skin + QStringLiteral("/qwebchannel.jsx"), false},
      {skin + QStringLiteral("/other.js"), false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TPageSchemeHandler::IsChannelScript(TPageSchemeHandler::FileUrl(c.Path), roots), c.Served)
        << qPrintable(c.Path);
  // The path is one that was served above; the scheme alone makes the difference.
  EXPECT_FALSE(TPageSchemeHandler::IsChannelScript(QUrl(QStringLiteral("file://") + skin + QStringLiteral("/qwebchannel.js")),
                                                   roots));
}

/*
 * Keeps a list of tags in order and free of duplicates by passing each one through Add, whether it
 * comes from a file, the defaults or a block of text. LoadFromFile also sets the name SaveToFile
 * writes to, so a save before any load does nothing. Changes stay in memory until SaveToFile is
 * called.
 */
#include "services/online/lastfm/ASTagManager.h"

#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/xml/Xml.h"

#include <QFile>

#include <algorithm>

namespace tavrin {

TASTagManager::TASTagManager(const QStringList &AArguments)
    : FNeverSave(TTavrinSession::FindCmdLineSwitch(AArguments, QStringLiteral("regserver")))
{
}

bool TASTagManager::Add(const QString &ATag)
{
  // The search gives the first tag not below the new one. That is either its equal, so "rock" is
  // refused and the stored "Rock" keeps its spelling, or the place where inserting keeps the
  // order. The search relies on that order, so tags must not be appended directly.
  const auto at = std::lower_bound(FTagList.begin(), FTagList.end(), ATag, [](const QString &A, const QString &B) {
    return A.compare(B, Qt::CaseInsensitive) < 0;
  });
  if (at != FTagList.end() && at->compare(ATag, Qt::CaseInsensitive) == 0)
    return false;
  FTagList.insert(at, ATag);
  return true;
}

void TASTagManager::LoadFromFile(const QString &AFileName)
{
  FTagList.clear();
  // Set before the file is looked for, so that a later save can create a missing file.
  FFilename = AFileName;
  if (!QFile::exists(AFileName)) {
    for (const char *tag : {"Pop", "Rock", "Techno", "Dance"})
      Add(QString::fromLatin1(tag));
    return;
  }
  xml::XmlDocument doc;
  if (!doc.LoadOutsideFile(AFileName))
    return;
  for (const xml::XmlNode &node : doc.DocumentElement().ChildElements())
    Add(node.Text());
}

void TASTagManager::SaveToFile() const
{
  if (FNeverSave || FFilename.isEmpty())
    return;
  // Written in the shape LoadFromFile reads: one child of the root for each tag.
  QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), QStringLiteral("<tags>")};
  for (const QString &tag : FTagList)
    lines << QStringLiteral("<tag>") + TQWJXMLHelper::CDATA(tag) + QStringLiteral("</tag>");
  lines << QStringLiteral("</tags>");
  TFileReplaceOptions options;
  options.CreateFolder = true;
  ReplaceFileContent(FFilename, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(), options);
}

void TASTagManager::SetContent(const QString &AText)
{
  FTagList.clear();
  QString text = AText;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(QLatin1Char('\n'));
  // A closing line end leaves an empty last piece that is no tag: "Pop\r\nRock\r\n" splits into
  // three and gives two.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  for (const QString &line : lines)
    Add(line);
}

QString TASTagManager::DefaultFileName() { return TRegTavrin::GetTavrinDataPath() + QStringLiteral("ASTags.xml"); }

} // namespace tavrin

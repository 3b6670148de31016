/*
 * Builds the small XML documents of the summary, names and clears its working files, and decides
 * where a page's link may lead. Pages share one name prefix, by which DeleteOldPages later finds
 * them. The functions keep no state: folder, selection and address come in as arguments.
 */
#include "browser/summary/SummaryPages.h"

#include "foundation/Paths.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/QWJXMLHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace tavrin::summarypages {

QByteArray SelectionXML(const TSelectionStruct &AInfo)
{
  // The rating is divided by 51 because 255 / 51 = 5: a stored 128 gives 2.509..., written "2.5",
  // and 255 gives "5".
  const std::pair<const char *, QString> fields[] = {
      {"NumberOfFiles", QString::number(AInfo.NumFiles)},
      {"TotalSize", QString::number(AInfo.TotalSize)},
      {"TotalLength", AInfo.TotalLength},
      {"AvgBitrate", QString::number(AInfo.AvgBitrate)},
      {"AvgSize", QString::number(AInfo.AvgSize)},
      {"AvgLength", AInfo.AvgLength},
      // asprintf formats in the C locale, whatever the user's decimal separator.
      {"AvgRating", QString::asprintf("%.2g", AInfo.AvgRating / 51.0)},
  };
  QStringList lines{TQWJXMLHelper::GetXMLProcessingInstruction() + QStringLiteral("<fields>")};
  for (const auto &[name, content] : fields)
    lines << QStringLiteral("  <field name=\"%1\" content=\"%2\"/>")
                 .arg(QLatin1String(name), TQWJXMLHelper::StringToUTF8XML(content, true));
  lines << QStringLiteral("</fields>");
  return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

QByteArray EmptyDataXML()
{
  return (TQWJXMLHelper::GetXMLProcessingInstruction() + QStringLiteral("\n<EARData>\n</EARData>\n")).toUtf8();
}

void DeleteOldPages(const QString &AFolder)
{
  const QDir dir(AFolder);
  // Only names with the underscore match, so "summary.xml" stays. Hidden and System bring in dot
  // files and broken links; without Dirs in the filter no sub-folder is listed.
  const QStringList names = dir.entryList({QLatin1String(kPrefix) + QLatin1Char('*')},
                                          QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot |
                                              QDir::CaseSensitive);
  for (const QString &name : names)
    QFile::remove(dir.filePath(name));
}

QString NewPageName(const QString &AFolder)
{
  // A fresh GUID for each call keeps the name unused, as the renderer wants a destination that
  // does not exist yet.
  return paths::WithTrailingSlash(AFolder) + QLatin1String(kPrefix) + TQWJClassHelperBase::GetNewGUID() +
         QStringLiteral(".html");
}

TLinkAction LinkAction(const QUrl &AUrl, const QString &ATempFolder)
{
  if (!AUrl.isValid())
    return TLinkAction::Refuse;
  const QString scheme = AUrl.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
    return AUrl.host().isEmpty() ? TLinkAction::Refuse : TLinkAction::OpenOutside;
  if (scheme != QLatin1String("file") || !AUrl.host().isEmpty() || ATempFolder.isEmpty())
    return TLinkAction::Refuse;
  // Links and ".." are resolved first: the page itself must lie in the folder.
  const QString page = QFileInfo(AUrl.toLocalFile()).canonicalFilePath();
  const QString folder = QFileInfo(ATempFolder).canonicalFilePath();
  // canonicalFilePath() is empty for a path that does not exist, so a link to a missing page ends
  // here too.
  if (page.isEmpty() || folder.isEmpty() || !paths::IsStrictlyInside(page, folder))
    return TLinkAction::Refuse;
  // Only the part after the last dot counts: "a.html.xml" gives "xml" and is refused.
  const QString suffix = QFileInfo(page).suffix().toLower();
  return suffix == QLatin1String("html") || suffix == QLatin1String("htm") ? TLinkAction::LoadInPlace
                                                                          : TLinkAction::Refuse;
}

} // namespace tavrin::summarypages

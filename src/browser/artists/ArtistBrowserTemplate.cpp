/*
 * Reads and writes the artist browser's grouping template as a small XML file. LoadTemplate parses
 * the file into FTemplate, the inherited record that holds a field and a direction for the
 * grouping and for the sub-grouping, and passes each element through ArtistGroupingElement.
 * SaveTemplate is static: it writes the record it is given and leaves a loaded template alone, so
 * a saved change shows in an instance only after LoadTemplate runs again.
 */
#include "browser/artists/ArtistBrowserTemplate.h"

#include "core/settings/RegTavrin.h"
#include "foundation/Journal.h"
#include "foundation/QWJXMLHelper.h"
#include "foundation/xmlParserMS.h"
#include "platform/fileio/FileReplacer.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <optional>

namespace tavrin {

namespace {

// A grouping element's value and direction; nothing when the element is missing. A value written empty and
// an omitted one read alike (no grouping); a missing direction counts as ascending.
std::optional<std::pair<QString, bool>> ArtistGroupingElement(const TxmlNode *ANode)
{
  if (!ANode)
    return std::nullopt;
  const QString direction = ANode->GetAttribute(QStringLiteral("ascending"));
  bool ascending = true;
  if (!direction.isEmpty()) {
    bool ok = false;
    const int n = direction.toInt(&ok);
    // Text that is not a number counts as descending, like "0": "1" gives true, "0" and "yes" give
    // false. Only an absent or empty attribute keeps the ascending default.
    ascending = ok && n != 0;
  }
  return std::make_pair(ANode->GetAttribute(QStringLiteral("value")), ascending);
}

} // namespace

QString TArtistBrowserTemplate::GetFilename()
{
  return QDir(TRegTavrin::GetTavrinDataPath()).filePath(QStringLiteral("artistbrowser-grp.xml"));
}

void TArtistBrowserTemplate::LoadTemplate(const QString &AFilename, bool ASkipConvert)
{
  Q_UNUSED(ASkipConvert);
  AddToLog(QStringLiteral("LoadARBTemplate"), elBegin, true);
  AddToLog(QStringLiteral("Filename: ") + AFilename, elInfo, true);
  // Set before any check, so ActiveFilename() names the requested file even when it is missing or
  // cannot be parsed.
  FActiveFilename = AFilename;
  if (!QFileInfo::exists(AFilename)) {
    AddToLog(QStringLiteral("DefaultInit"), elInfo, true);
    FTemplate = {};
    FDescription.clear();
    // This early return has to close the log section itself, because the elEnd at the bottom is
    // not reached.
    AddToLog(QStringLiteral("LoadARBTemplate"), elEnd, true);
    return;
  }
  TxmlParserMS parser;
  const std::unique_ptr<TxmlNode> root = parser.ParseURL(AFilename);
  if (root) {
    // The elements are picked by position, not by tag name, so the order in which SaveTemplate
    // writes them is part of the format.
    const auto grouping = ArtistGroupingElement(root->GetChild(1));
    const auto subGrouping = ArtistGroupingElement(root->GetChild(2));
    if (root->GetAttribute(QStringLiteral("id")) != QLatin1String(kArtistBrowserTemplateId) || !grouping ||
        !subGrouping) {
      FTemplate = {};
      FDescription.clear();
    } else {
      FDescription = root->GetAttribute(QStringLiteral("description"));
      FTemplate = {grouping->first, grouping->second, subGrouping->first, subGrouping->second};
    }
  }
  AddToLog(QStringLiteral("LoadARBTemplate"), elEnd, true);
}

bool TArtistBrowserTemplate::SaveTemplate(const QString &AFilename, const QString &ADescription,
                                          const TArtistBrowserTemplateRecord &AData)
{
  const auto x = [](const QString &AText) { return TQWJXMLHelper::PrepareXMLString(AText); };
  // Writes the direction as the "1" or "0" that ArtistGroupingElement turns back into a bool.
  const auto flag = [](bool AValue) { return AValue ? QStringLiteral("1") : QStringLiteral("0"); };
  QStringList lines;
  lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  lines << QStringLiteral("<template id=\"%1\" description=\"%2\" version=\"1\">")
               .arg(QLatin1String(kArtistBrowserTemplateId), x(ADescription));
  lines << QStringLiteral("<grouping value=\"%1\" ascending=\"%2\"/>").arg(x(AData.GroupingField), flag(AData.AscendingGrouping));
  lines << QStringLiteral("<sub-grouping value=\"%1\" ascending=\"%2\"/>")
               .arg(x(AData.SubGroupField), flag(AData.SubGroupingAscending));
  lines << QStringLiteral("<sub-sorting value=\"%1\" ascending=\"%2\"/>")
               .arg(x(AData.SubGroupField), flag(AData.SubGroupingAscending));
  lines << QStringLiteral("</template>");
  try {
    TFileReplaceOptions options;
    options.CreateFolder = true;
    TFileReplacer file(AFilename, options);
    file.Write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    // True is returned only once Commit has come back; a std::exception from the replacer, in
    // opening, writing or committing, is logged below and becomes false.
    file.Commit();
    return true;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("SaveARBTemplate: ") + QString::fromUtf8(e.what()), elError);
    return false;
  }
}

} // namespace tavrin

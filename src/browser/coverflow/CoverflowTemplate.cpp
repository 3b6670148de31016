/*
 * Reads and writes a cover-flow template as a small XML document. LoadTemplate parses the file,
 * checks the root's id and hands the root to ReadCoverflowRecord; when no record comes out of
 * that, the built-in defaults take its place, so a load that finishes leaves a complete order in
 * the object. SaveTemplate is static and touches no object state. It builds the text line by line
 * in the very order the reader expects, because the reader goes by position and not by element
 * name.
 */
#include "browser/coverflow/CoverflowTemplate.h"

#include "browser/albums/AlbumBrowserTemplate.h"
#include "core/settings/TavrinSession.h"
#include "foundation/Journal.h"
#include "foundation/QWJXMLHelper.h"
#include "foundation/xmlParserMS.h"
#include "platform/fileio/FileReplacer.h"

#include <QFileInfo>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavrin {

namespace {

// Elements are taken by position: the root's first child holds the three sort fields, its next sibling the display
// mode. Nothing when an element is missing.
std::optional<TCoverflowTemplateRecord> ReadCoverflowRecord(const TxmlNode &ARoot)
{
  const TxmlNode *sorts = ARoot.GetChild(1);
  if (!sorts)
    return std::nullopt;
  TCoverflowTemplateRecord r;
  QString *fields[] = {&r.SortField1, &r.SortField2, &r.SortField3};
  bool *directions[] = {&r.Ascending1, &r.Ascending2, &r.Ascending3};
  for (int i = 0; i < 3; ++i) {
    // GetChild counts from 1, so i = 0 to 2 reads children 1 to 3. One missing sort field rejects
    // the whole record rather than leaving it half filled.
    const TxmlNode *sort = sorts->GetChild(i + 1);
    if (!sort)
      return std::nullopt;
    *fields[i] = sort->GetAttribute(QStringLiteral("value"));
    *directions[i] = sort->GetAttribute(QStringLiteral("ascending")).toInt() != 0;
  }
  // The mode is optional, unlike the sort fields: without a second child the record keeps the mode
  // it was constructed with.
  if (const TxmlNode *mode = ARoot.GetChild(2))
    r.DisplayMode = mode->GetAttribute(QStringLiteral("value")).toInt();
  return r;
}

} // namespace

void TCoverflowTemplate::LoadTemplate(const QString &AFilename, bool ASkipConvert)
{
  AddToLog(QStringLiteral("LoadCFTemplate"), elBegin, true);
  AddToLog(QStringLiteral("Filename: ") + AFilename, elInfo, true);
  FActiveFilename = AFilename;
  FDescription.clear();
  if (!QFileInfo::exists(AFilename)) {
    AddToLog(QStringLiteral("DefaultInit"), elInfo, true);
    FTemplate = TCoverflowTemplateRecord::Defaults();
    return;
  }
  TxmlParserMS parser;
  const std::unique_ptr<TxmlNode> root = parser.ParseURL(AFilename);
  std::optional<TCoverflowTemplateRecord> record;
  // An unparsable file would otherwise leave an empty record (no order at all): it gives the defaults too.
  if (root && root->GetAttribute(QStringLiteral("id")) == QLatin1String(kCoverflowTemplateId)) {
    FDescription = root->GetAttribute(QStringLiteral("description"));
    record = ReadCoverflowRecord(*root);
  }
  // A null root, a foreign id and an incomplete field list all end here with an empty optional.
  // The description read above stays even when the record is rejected.
  FTemplate = record.value_or(TCoverflowTemplateRecord::Defaults());
  if (!ASkipConvert && TTavrinSession::GetInstance()->UseSortOrder())
    for (QString *field : {&FTemplate.SortField1, &FTemplate.SortField2, &FTemplate.SortField3})
      AlbumFieldToSortOrder(*field);
  AddToLog(QStringLiteral("LoadCFTemplate"), elEnd, true);
}

bool TCoverflowTemplate::SaveTemplate(const QString &AFilename, const QString &ADescription,
                                      const TCoverflowTemplateRecord &AData)
{
  const auto x = [](const QString &AText) { return TQWJXMLHelper::PrepareXMLString(AText); };
  QStringList lines;
  lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  // Both values go in through one arg call, so a description that itself contains "%1" is not
  // substituted again.
  lines << QStringLiteral("<template id=\"%1\" description=\"%2\" version=\"1\">")
               .arg(QLatin1String(kCoverflowTemplateId), x(ADescription));
  lines << QStringLiteral("<sort-fields>");
  const std::pair<const QString &, bool> sorts[] = {
      {AData.SortField1, AData.Ascending1}, {AData.SortField2, AData.Ascending2}, {AData.SortField3, AData.Ascending3}};
  for (const auto &[field, ascending] : sorts)
    lines << QStringLiteral("<sort-field value=\"%1\" ascending=\"%2\"/>").arg(x(field)).arg(ascending ? 1 : 0);
  lines << QStringLiteral("</sort-fields>");
  lines << QStringLiteral("<display-mode value=\"%1\"/>").arg(AData.DisplayMode);
  lines << QStringLiteral("</template>");
  try {
    TFileReplaceOptions options;
    options.CreateFolder = true;
    TFileReplacer file(AFilename, options);
    file.Write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    // Commit comes last: a Write that throws skips it and goes to the handler, which logs the
    // error and returns false.
    file.Commit();
    return true;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("SaveCFTemplate: ") + QString::fromUtf8(e.what()), elError);
    return false;
  }
}

} // namespace tavrin

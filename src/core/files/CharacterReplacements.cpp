/*
 * Keeps the table of characters that are replaced in file names, stored as a small XML template.
 * Load and Save are the two ends of one format: the root's name, id and version that Save writes
 * are the ones Load insists on. Defaults stands in when no usable file exists.
 */
#include "core/files/CharacterReplacements.h"

#include "core/global/Z9Global.h"
#include "foundation/Journal.h"
#include "foundation/QWJXMLHelper.h"
#include "foundation/SmallRoutines.h"
#include "platform/xml/Xml.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin {

namespace {

// Nine characters, the backslash being escaped here; Defaults makes one entry for each, in this
// order.
const QString kRequired = QStringLiteral("\"*/:<>?\\|");

} // namespace

QString TCharacterReplacements::FileName()
{
  return QDir(Glo()->GetFileRenameWizardTemplatePath()).filePath(QStringLiteral("CharacterReplacement.xml"));
}

bool TCharacterReplacements::IsRequired(const QString &AOriginal)
{
  return AOriginal.size() == 1 && kRequired.contains(AOriginal[0]);
}

QList<TCharacterReplacement> TCharacterReplacements::Defaults()
{
  QList<TCharacterReplacement> list;
  // A double quote becomes an apostrophe and the others an underscore; neither substitute is
  // itself in kRequired.
  for (const QChar c : kRequired)
    list << TCharacterReplacement{QString(c), c == QLatin1Char('"') ? QStringLiteral("'") : QStringLiteral("_")};
  return list;
}

QList<TCharacterReplacement> TCharacterReplacements::Load(const QString &AFile)
{
  // A file that does not exist is normal and gives the defaults silently, while one that exists
  // but does not fit is logged first.
  if (!QFileInfo(AFile).isFile())
    return Defaults();
  xml::XmlDocument doc;
  const xml::XmlNode root = doc.LoadOutsideFile(AFile) ? doc.DocumentElement() : xml::XmlNode();
  if (root.IsNull() || root.Name() != QLatin1String("template") ||
      root.Attribute(QStringLiteral("id")) != QLatin1String("#tavrin_character_replacements") ||
      root.Attribute(QStringLiteral("version")) != QLatin1String("1.0")) {
    AddToLog(QStringLiteral("The character replacement file cannot be read, the defaults are used: ") + AFile, elWarning);
    return Defaults();
  }
  // A file with a valid root but no characters gives an empty list, not the defaults. Entries are
  // taken as they come, without a check for duplicates or for the required characters.
  QList<TCharacterReplacement> list;
  for (const xml::XmlNode &group : root.ChildElements())
    if (group.Name() == QLatin1String("characters"))
      for (const xml::XmlNode &c : group.ChildElements())
        if (c.Name() == QLatin1String("character"))
          list << TCharacterReplacement{XMLDecodeText(c.Attribute(QStringLiteral("original"))),
                                        XMLDecodeText(c.Attribute(QStringLiteral("replacement")))};
  return list;
}

void TCharacterReplacements::Save(const QString &AFile, const QList<TCharacterReplacement> &AList)
{
  QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
                    QStringLiteral("<template id=\"#tavrin_character_replacements\" version=\"1.0\">"),
                    QStringLiteral("<characters>")};
  // XMLEncodeText is applied first and PrepareXMLString over it; Load undoes them in reverse, the
  // XML parser first and then XMLDecodeText. Passing both texts in one arg call keeps a "%2"
  // inside the original from being taken as a placeholder.
  for (const TCharacterReplacement &r : AList)
    lines << QStringLiteral("<character original=\"%1\" replacement=\"%2\"/>")
                 .arg(TQWJXMLHelper::PrepareXMLString(XMLEncodeText(r.Original)),
                      TQWJXMLHelper::PrepareXMLString(XMLEncodeText(r.Replacement)));
  lines << QStringLiteral("</characters>") << QStringLiteral("</template>");
  // The folder may not exist before the first save.
  QDir().mkpath(QFileInfo(AFile).absolutePath());
  TQWJXMLHelper::SaveUTF8Doc(AFile, lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}

} // namespace tavrin

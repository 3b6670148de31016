/*
 * Keeps the play-queue columns as a list in memory and turns it into XML and back. Loading appends
 * the file's columns in file order and then runs the default set over them, so ids the file lacks
 * end up behind the ones it has. Captions take a separate path: an id is mapped to a text number,
 * which the translation engine resolves, with the names of the default table as the fallback. The
 * table is therefore both the initial layout and the last source of a native caption.
 */
#include "playlists/nowplaying/ActivePlaylistColumnManager.h"

#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/QWJXMLHelper.h"
#include "foundation/UserFolders.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/xml/Xml.h"

#include <QFile>

#include <array>

namespace tavrin {
namespace {

struct TAPDefaultColumn
{
  const char *Name;
  int32_t ID;
  int32_t Width;
  bool Visible;
};

constexpr std::array<TAPDefaultColumn, 13> kAPDefaultColumns{{
    {"Artist", 0, 136, true},
    {"Title", 1, 177, true},
    {"Rating", 2, 80, true},
    {"Length", 3, 59, true},
    {"Album", 5, 235, true},
    {"Genre", 6, 89, true},
    {"Filename", 7, 102, false},
    {"BPM", 4, 43, false},
    {"Rel. Year", 8, 60, true},
    {"Rec. Year", 9, 60, false},
    {"Popularity", 10, 100, false},
    {"Mood", 11, 100, false},
    {"Situation", 12, 100, false},
}};

// A number attribute: missing gives AMissing, text that is not a number -1.
int32_t APColumnNumber(const xml::XmlNode &ANode, const QString &AName, int32_t AMissing)
{
  // The two failures stay apart: a missing width gives 0 and a missing id -1, while text such as
  // "abc" gives -1 for both.
  if (!ANode.HasAttribute(AName))
    return AMissing;
  bool ok = false;
  const int32_t value = ANode.Attribute(AName).trimmed().toInt(&ok);
  return ok ? value : -1;
}

} // namespace

int TActivePlaylistColumnManager::CaptionNumber(int32_t AID)
{
  // Indexed by column id, not by the order of the default table: id 4 (BPM) gives 12 and id 5
  // (Album) gives 4. The number column's id 99 lies outside the table and gives -1.
  static constexpr std::array<int, 13> numbers{3, 5, 39, 26, 12, 4, 6, 2, 40, 7, 78, 30, 43};
  return AID >= 0 && AID < int32_t(numbers.size()) ? numbers[size_t(AID)] : -1;
}

QString TActivePlaylistColumnManager::NativeCaption(int32_t AID)
{
  const int number = CaptionNumber(AID);
  if (number < 0)
    return QString();
  if (Glo() != nullptr && Glo()->TM() != nullptr) {
    const QString text = Glo()->TM()->GetNativeString(QStringLiteral("AFEDBEColumns"), number);
    if (!text.isEmpty())
      return text;
  }
  for (const TAPDefaultColumn &c : kAPDefaultColumns)
    if (c.ID == AID)
      return QString::fromLatin1(c.Name);
  return QString();
}

QString TActivePlaylistColumnManager::TranslatedCaption(int32_t AID)
{
  const int number = CaptionNumber(AID);
  if (number >= 0 && Glo() != nullptr && Glo()->TM() != nullptr) {
    const QString text = Glo()->TM()->GetSectionString(QStringLiteral("AFEDBEColumns"), number);
    if (!text.isEmpty())
      return text;
  }
  return NativeCaption(AID);
}

QString TActivePlaylistColumnManager::DefaultFilename()
{
  return TavrinDataPath() + QStringLiteral("apcolumns.xml");
}

bool TActivePlaylistColumnManager::HasColumn(int32_t AID) const
{
  for (const TAPColumn &c : FColumnList)
    if (c.id == AID)
      return true;
  return false;
}

void TActivePlaylistColumnManager::AddColumn(const QString &AName, int32_t AWidth, bool AExistCheck, bool AVisible,
                                             int32_t AID)
{
  if (AExistCheck && HasColumn(AID))
    return;
  FColumnList.push_back(TAPColumn{AName, AID, AWidth, AVisible});
}

void TActivePlaylistColumnManager::CreateDefaultColumns(const QString &AFilename)
{
  const bool completing = AFilename.isEmpty();
  // When completing, the existence check skips ids already listed. With a file name the check is
  // off, so a caller clears the list first or gets the columns twice.
  for (const TAPDefaultColumn &c : kAPDefaultColumns)
    AddColumn(QString::fromLatin1(c.Name), c.Width, completing, c.Visible, c.ID);
  if (!completing)
    SaveToFile(AFilename);
}

void TActivePlaylistColumnManager::LoadFromFile(const QString &AFilename)
{
  FColumnList.clear();
  QFile file(AFilename);
  // The file is small; anything larger than this is not ours.
  if (file.open(QIODevice::ReadOnly) && file.size() < 1024 * 1024) {
    xml::XmlDocument doc;
    if (doc.LoadOutsideBytes(file.readAll())) {
      // The column nodes are read from the root's first child element, whatever its name. A column
      // counts as visible just for the exact text "-1".
      const xml::XmlNode columns = doc.DocumentElement().FirstChildElement();
      for (const xml::XmlNode &node : columns.ChildElements())
        AddColumn(node.Attribute(QStringLiteral("name")), APColumnNumber(node, QStringLiteral("width"), 0), false,
                  node.Attribute(QStringLiteral("visible")) == QLatin1String("-1"),
                  APColumnNumber(node, QStringLiteral("id"), -1));
    }
  }
  // Runs after a failed read too, so the list then holds the complete default set.
  CreateDefaultColumns(QString());
}

void TActivePlaylistColumnManager::SaveToFile(const QString &AFilename) const
{
  QString text = QStringLiteral("\uFEFF<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                "<xmldata id=\"Tavrin Active Playlist Columns\">\r\n<columns>\r\n");
  for (const TAPColumn &c : FColumnList) {
    // The view makes the number column itself as its first section, so a stored one would appear
    // twice.
    if (c.id == NumberColumnID)
      continue;
    text += QStringLiteral("<column name=\"%1\" id=\"%2\" width=\"%3\" visible=\"%4\"/>\r\n")
                .arg(TQWJXMLHelper::PrepareXMLString(c.Name))
                .arg(c.id)
                .arg(c.width)
                .arg(c.visible ? QStringLiteral("-1") : QStringLiteral("0"));
  }
  text += QStringLiteral("</columns>\r\n</xmldata>\r\n");
  ReplaceFileContent(AFilename, text.toUtf8());
}

} // namespace tavrin

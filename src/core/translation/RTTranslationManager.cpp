#include "core/translation/RTTranslationManager.h"

#include "foundation/Journal.h"
#include "foundation/QWJXMLHelper.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/xmlParserMS.h"

namespace tavrin {

namespace {

QString ChildText(const TxmlNode *parent, const char *name)
{
  const TxmlNode *c = parent ? parent->ChildByName(QLatin1String(name)) : nullptr;
  return c ? c->Value() : QString();
}

template <typename F> void ForEachChild(const TxmlNode *node, F f)
{
  if (!node)
    return;
  for (int i = 1; i <= node->ChildrenCount(); ++i)
    f(*node->GetChild(i));
}

} // namespace

int TRTComponent::PropertyIndexByName(const QString &name) const
{
  for (int i = 0; i < PropertyCount(); ++i)
    if (Properties[size_t(i)].Name == name)
      return i;
  return -1;
}

void TRTComponent::LoadFromXML(const TxmlNode &node)
{
  Name = node.GetAttribute(QStringLiteral("name"));
  HasAction = node.GetAttribute(QStringLiteral("action")) == QLatin1String("true");
  const TxmlNode *attributes = node.ChildByName(QStringLiteral("attributes"));
  ForEachChild(attributes, [&](const TxmlNode &p) {
    if (p.Name().compare(QLatin1String("items"), Qt::CaseInsensitive) == 0)
      ForEachChild(&p, [&](const TxmlNode &item) { Strings << item.Value(); });
    else if (p.Name().compare(QLatin1String("columns"), Qt::CaseInsensitive) == 0)
      ForEachChild(&p, [&](const TxmlNode &col) { Columns << col.Value(); });
    else
      Properties.push_back({p.Name(), p.Value()});
  });
}

const TRTComponent *TRTForm::FindComponent(const QString &name) const
{
  for (const TRTComponent &c : Components)
    if (c.Name == name)
      return &c;
  return nullptr;
}

void TRTForm::LoadFromXML(const TxmlNode &node)
{
  Name = node.GetAttribute(QStringLiteral("name"));
  Caption = node.GetAttribute(QStringLiteral("caption"));
  Hint = node.GetAttribute(QStringLiteral("hint"));
  ForEachChild(node.ChildByName(QStringLiteral("objects")), [&](const TxmlNode &c) {
    Components.emplace_back();
    Components.back().LoadFromXML(c);
  });
}

const TRTForm *TRTFormCollection::FindForm(const QString &name) const
{
  for (const TRTForm &f : Forms)
    if (f.Name == name)
      return &f;
  return nullptr;
}

void TRTFormCollection::LoadFromXML(const TxmlNode &node)
{
  ForEachChild(&node, [&](const TxmlNode &f) {
    Forms.emplace_back();
    Forms.back().LoadFromXML(f);
  });
}

const TRTStringProperty *TRTStringCategory::FindStringByIndex(qint32 index) const
{
  for (const TRTStringProperty &s : Strings)
    if (s.Index == index)
      return &s;
  return nullptr;
}

void TRTStringCategory::LoadFromXML(const TxmlNode &node)
{
  Name = node.GetAttribute(QStringLiteral("name"));
  ForEachChild(&node, [&](const TxmlNode &s) {
    bool ok = false;
    const qint32 index = s.GetAttribute(QStringLiteral("index")).trimmed().toInt(&ok);
    Strings.push_back({ok ? index : -1, s.Value()});
  });
}

const TRTStringCategory *TRTStringCollection::FindCategory(const QString &name) const
{
  for (const TRTStringCategory &c : Categories)
    if (c.Name == name)
      return &c;
  return nullptr;
}

void TRTStringCollection::LoadFromXML(const TxmlNode &node)
{
  ForEachChild(&node, [&](const TxmlNode &c) {
    Categories.emplace_back();
    Categories.back().LoadFromXML(c);
  });
}

void TRTTranslationManager::LoadFromFile(const QString &fileName)
{
  AddToLog(QStringLiteral("TRTTranslationManager.LoadFromFile"), elBegin);
  AddToLog(QStringLiteral("TxmlParserMS.Create"), elInfo);
  Filename = fileName;
  TxmlParserMS parser;
  std::unique_ptr<TxmlNode> root = parser.Parse(TQWJXMLHelper::ReadUTF8Doc(fileName));
  if (!root)
    throw ETranslationError(QStringLiteral("The language file %1 cannot be read.\r\n%2").arg(fileName, parser.ErrorMessage()));

  AddToLog(QStringLiteral("ReadProjectHeader"), elBegin);
  const TxmlNode *metadata = root->ChildByName(QStringLiteral("metadata"));
  AddToLog(metadata ? QStringLiteral("Node is OK") : QStringLiteral("Node is NULL"), elInfo);
  Name = ChildText(metadata, "name");
  Author = ChildText(metadata, "author");
  Language = ChildText(metadata, "language");
  Modified = ChildText(metadata, "modified");
  AddToLog(QStringLiteral("ReadProjectHeader"), elEnd);
  AddToLog(QStringLiteral("ProjectHeader"), elInfo);

  if (const TxmlNode *forms = root->ChildByName(QStringLiteral("forms")))
    FormCollection.LoadFromXML(*forms);
  AddToLog(QStringLiteral("FormsLoaded"), elInfo);
  if (const TxmlNode *categories = root->ChildByName(QStringLiteral("categories")))
    StringsCollection.LoadFromXML(*categories);
  AddToLog(QStringLiteral("StringsLoaded"), elInfo);
  AddToLog(QStringLiteral("TRTTranslationManager.LoadFromFile"), elEnd);
}

QString TRTTranslationManager::GetString(const QString &section, qint32 index) const
{
  const TRTStringCategory *c = StringsCollection.FindCategory(section);
  const TRTStringProperty *s = c ? c->FindStringByIndex(index) : nullptr;
  return s ? s->Value : QString();
}

} // namespace tavrin

#pragma once

// The in-memory model of one language file: forms with their components' properties, strings and columns,
// and numbered string sections. All lists keep the file's order; lookups take the first match.

#include <QString>
#include <QStringList>

#include <vector>

namespace tavrin {

class TxmlNode;

struct TRTProperty
{
  QString Name;
  QString Value;
};

class TRTComponent
{
public:
  QString Name;
  bool HasAction = false;
  std::vector<TRTProperty> Properties;
  QStringList Strings;
  QStringList Columns;

  int PropertyCount() const { return int(Properties.size()); }
  int StringCount() const { return int(Strings.size()); }
  int ColumnCount() const { return int(Columns.size()); }
  int PropertyIndexByName(const QString &name) const;
  void LoadFromXML(const TxmlNode &node);
};

class TRTForm
{
public:
  QString Name, Caption, Hint;
  std::vector<TRTComponent> Components;

  int ComponentCount() const { return int(Components.size()); }
  const TRTComponent *FindComponent(const QString &name) const;
  void LoadFromXML(const TxmlNode &node);
};

class TRTFormCollection
{
public:
  std::vector<TRTForm> Forms;
  int FormCount() const { return int(Forms.size()); }
  const TRTForm *FindForm(const QString &name) const;
  void LoadFromXML(const TxmlNode &node);
};

struct TRTStringProperty
{
  qint32 Index = -1;  // -1 when the file's index is not a number
  QString Value;
};

class TRTStringCategory
{
public:
  QString Name;
  std::vector<TRTStringProperty> Strings;
  int StringCount() const { return int(Strings.size()); }
  const TRTStringProperty *FindStringByIndex(qint32 index) const;
  void LoadFromXML(const TxmlNode &node);
};

class TRTStringCollection
{
public:
  std::vector<TRTStringCategory> Categories;
  int CategoryCount() const { return int(Categories.size()); }
  const TRTStringCategory *FindCategory(const QString &name) const;
  void LoadFromXML(const TxmlNode &node);
};

class TRTTranslationManager
{
public:
  QString Filename;
  QString Name, Author, Language, Modified;
  TRTFormCollection FormCollection;
  TRTStringCollection StringsCollection;

  // Appends the file's entries behind those already loaded. Raises EFileError when the file cannot be read
  // and ETranslationError when it is not well formed.
  void LoadFromFile(const QString &fileName);
  // The string with that index in that section of this file alone; empty when missing.
  QString GetString(const QString &section, qint32 index) const;
  bool IsEmpty() const { return FormCollection.Forms.empty() && StringsCollection.Categories.empty(); }
};

} // namespace tavrin

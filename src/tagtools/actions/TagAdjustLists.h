#pragma once

// The names the action script editor shows: of the action kinds, of the fields actions read and write, and of the
// fields an action can clear. Each list is read once, when it is made, from its group of the language files, whose
// strings follow the enumeration in order (string 1 names value 0); a missing group gives an empty list.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace tavrin {

struct TTagActionObject;

class TTagAdjustNameList
{
public:
  // One name per line, in list order.
  QString GetFields() const { return FFieldList.join(QLatin1Char('\n')); }
  // The name at a position; empty outside the list.
  QString GetFieldByID(int AIndex) const { return FFieldList.value(AIndex); }
  // The first position whose name is AName exactly, as a value; 0 (undefined) when none is.
  uint8_t GetFieldByName(const QString &AName) const;
  const QStringList &Names() const { return FFieldList; }
  int Count() const { return int(FFieldList.size()); }

protected:
  explicit TTagAdjustNameList(const QString &AGroup);
  QStringList FFieldList;
};

// "ActionManagerOptions": position k names action kind k.
class TTagAdjustActionList : public TTagAdjustNameList
{
public:
  TTagAdjustActionList();
};

// "ActionManagerTagFields": position k names field k; the five custom fields go by the names the user gave them.
class TTagFieldsActionList : public TTagAdjustNameList
{
public:
  TTagFieldsActionList();
};

// "ActionManagerDeleteTagFields": position k names clearable field k.
class TTagDeleteFieldsList : public TTagAdjustNameList
{
public:
  TTagDeleteFieldsList();
};

// The one-line description of an action the editor lists ("ActionManagerStrings"); empty for a kind without one.
QString DescribeTagAction(const TTagActionObject &AAction, const TTagFieldsActionList &AFields,
                          const TTagDeleteFieldsList &ADeleteFields);

} // namespace tavrin

// Translation of windows: texts set by object and property names from the form entries of the language files.
#include "foundation/Journal.h"
#include "core/translation/TavrinTranslationEngine.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace tavrin {

namespace {

// The names the language files use for what Qt calls otherwise, in the order they are tried.
QStringList QtNames(const QString &name)
{
  // The order matters because each widget also has windowTitle: a button's caption must reach its
  // text and a group box's its title, and only an object with neither of them takes windowTitle.
  if (name.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0)
    return {QStringLiteral("text"), QStringLiteral("title"), QStringLiteral("windowTitle")};
  if (name.compare(QLatin1String("Hint"), Qt::CaseInsensitive) == 0)
    return {QStringLiteral("toolTip")};
  return {name};
}

// The candidate names form the outer loop, so their order decides and not the order in which Qt
// lists the properties. The result is an index into the object's meta-object, or -1 when no
// candidate exists.
int FindProperty(const QObject *object, const QString &name)
{
  const QMetaObject *meta = object->metaObject();
  for (const QString &candidate : QtNames(name))
    for (int i = 0; i < meta->propertyCount(); ++i)
      if (QString::fromLatin1(meta->property(i).name()).compare(candidate, Qt::CaseInsensitive) == 0)
        return i;
  return -1;
}

QVariant ConvertValue(const QMetaProperty &property, const QString &value)
{
  // Flags are tested before plain enums because Qt reports a flag property as an enum type too,
  // and keyToValue reads one key, not a joined set.
  if (property.isFlagType()) {
    // A set in brackets, "[fsBold,fsItalic]".
    QString inner = value.trimmed();
    if (inner.startsWith(QLatin1Char('[')) && inner.endsWith(QLatin1Char(']')))
      inner = inner.mid(1, inner.size() - 2);
    bool ok = true;
    // "[fsBold,fsItalic]" reaches keysToValue as "fsBold|fsItalic", with the separator Qt expects.
    // "[]" is the empty set and gives 0 without a lookup, so ok keeps its true.
    const int v = inner.isEmpty() ? 0 : property.enumerator().keysToValue(inner.replace(QLatin1Char(','), QLatin1Char('|')).toLatin1().constData(), &ok);
    if (!ok)
      throw ETranslationError(QStringLiteral("\"%1\" is no value of %2").arg(value, QString::fromLatin1(property.name())));
    return v;
  }
  if (property.isEnumType()) {
    bool ok = true;
    const int v = property.enumerator().keyToValue(value.trimmed().toLatin1().constData(), &ok);
    if (!ok)
      throw ETranslationError(QStringLiteral("\"%1\" is no value of %2").arg(value, QString::fromLatin1(property.name())));
    return v;
  }
  // The conversion itself decides what fits: "12" becomes 12 for an int property, while "wide"
  // raises the error here, before anything is written.
  QVariant v(value);
  if (!v.convert(property.metaType()))
    throw ETranslationError(QStringLiteral("\"%1\" does not fit %2").arg(value, QString::fromLatin1(property.name())));
  return v;
}

void SetStrings(QObject *object, const QStringList &strings)
{
  if (auto *combo = qobject_cast<QComboBox *>(object)) {
    // Clearing drops the old items' user data and the selection together with their texts.
    combo->clear();
    combo->addItems(strings);
  } else if (auto *list = qobject_cast<QListWidget *>(object)) {
    list->clear();
    list->addItems(strings);
  } else if (auto *tabs = qobject_cast<QTabWidget *>(object)) {
    // The tabs belong to pages, so they are only renamed, up to the smaller count: with three tabs
    // and two strings the third keeps its text.
    for (int i = 0; i < tabs->count() && i < strings.size(); ++i)
      tabs->setTabText(i, strings.at(i));
  } else if (auto *bar = qobject_cast<QTabBar *>(object)) {
    // A bare tab bar owns no pages, so its tabs are made anew and their number follows the
    // strings.
    while (bar->count() > 0)
      bar->removeTab(0);
    for (const QString &s : strings)
      bar->addTab(s);
  } else if (auto *plain = qobject_cast<QPlainTextEdit *>(object)) {
    plain->setPlainText(strings.join(QLatin1Char('\n')));
  } else if (auto *text = qobject_cast<QTextEdit *>(object)) {
    text->setPlainText(strings.join(QLatin1Char('\n')));
  }
}

void SetColumns(QObject *object, const TRTComponent &entry)
{
  const QStringList &texts = entry.Columns;
  // A QTreeWidget is a QAbstractItemView as well, so this test must come before the general one.
  if (auto *tree = qobject_cast<QTreeWidget *>(object)) {
    for (int i = 0; i < tree->columnCount() && i < texts.size(); ++i)
      tree->headerItem()->setText(i, texts.at(i));
  } else if (auto *view = qobject_cast<QAbstractItemView *>(object)) {
    if (QAbstractItemModel *model = view->model())
      for (int i = 0; i < model->columnCount() && i < texts.size(); ++i)
        model->setHeaderData(i, Qt::Horizontal, texts.at(i));
  } else if (auto *combo = qobject_cast<QComboBox *>(object)) {
    // The items of an extended combo box take the column texts one by one.
    for (int i = 0; i < combo->count(); ++i) {
      // With four items and three texts, index 3 is written to the journal and that item keeps its
      // text.
      if (i >= texts.size()) {
        AddToLog(QStringLiteral("Exception: ItemsEx translation: %1. Index: %2").arg(entry.Name).arg(i), elError);
        continue;
      }
      combo->setItemText(i, texts.at(i));
    }
  }
}

void ApplyEntry(QObject *object, const TRTComponent &entry)
{
  for (const TRTProperty &p : entry.Properties) {
    // "CaptionW" was the wide caption of older windows; ours have one caption.
    const QString name = p.Name.compare(QLatin1String("CaptionW"), Qt::CaseInsensitive) == 0 &&
                                 FindProperty(object, p.Name) < 0
                             ? QStringLiteral("Caption")
                             : p.Name;
    // The result is ignored: a property the object does not have is passed by without an error.
    TTavrinTranslationEngine::SetPropertyText(object, name, p.Value);
  }
  if (!entry.Strings.isEmpty())
    SetStrings(object, entry.Strings);
  if (!entry.Columns.isEmpty())
    SetColumns(object, entry);
}

void ApplyLogged(QObject *object, const TRTComponent &entry, const QString &form)
{
  // Caught for each entry, so TranslateChildren goes on with the next object.
  try {
    ApplyEntry(object, entry);
  } catch (const Exception &e) {
    // A typo in a language file costs one text, never the window.
    AddToLog(QStringLiteral("Translation of %1.%2: %3").arg(form, entry.Name, e.Message()), elError);
  }
}

} // namespace

bool TTavrinTranslationEngine::SetPropertyText(QObject *AObject, const QString &AName, const QString &AValue)
{
  // False means that the object has no such property and nothing was written; an existing property
  // that refuses the value raises instead.
  const int index = FindProperty(AObject, AName);
  if (index < 0)
    return false;
  const QMetaProperty property = AObject->metaObject()->property(index);
  if (!property.write(AObject, ConvertValue(property, AValue)))
    throw ETranslationError(QStringLiteral("\"%1\" cannot be set to \"%2\"").arg(AName, AValue));
  return true;
}

const TRTForm *TTavrinTranslationEngine::FindFormEntry(const QString &name) const
{
  // The fallback works on whole forms. Once the language file has the form, a component missing
  // from it is not looked up in the native file and keeps its present texts.
  if (FLanguageLoaded)
    if (const TRTForm *form = FLanguage.FormCollection.FindForm(name))
      return form;
  return FNative.FormCollection.FindForm(name);
}

void TTavrinTranslationEngine::TranslateChildren(QObject *AComponent, const TRTForm &AForm) const
{
  // Held by guards: applying one entry can delete other objects of the window (a control's inner children it
  // makes anew), which the walk must then pass by instead of reading.
  QList<QPointer<QObject>> children;
  // The search is recursive and its result a snapshot: objects created while entries are applied
  // are not visited.
  for (QObject *child : AComponent->findChildren<QObject *>())
    children << child;
  // Actions first: a control showing an action must end with its own entry's text.
  for (const bool actions : {true, false})
    for (const QPointer<QObject> &child : children) {
      if (!child || child->objectName().isEmpty())
        continue;
      const TRTComponent *entry = AForm.FindComponent(child->objectName());
      // HasAction equals just one of the two pass values, so an entry is applied to a given child
      // once at most.
      if (entry && entry->HasAction == actions)
        ApplyLogged(child, *entry, AForm.Name);
    }
}

void TTavrinTranslationEngine::Translate(QObject *AComponent) const
{
  const TRTForm *form = FindFormEntry(AComponent->objectName());
  if (!form)
    return;
  // An entry without caption sets an empty caption.
  if (AComponent->isWidgetType()) {
    try {
      // The exact Qt name is used because "Caption" would try text and title first and could
      // change the content of the component instead of its window title.
      SetPropertyText(AComponent, QStringLiteral("windowTitle"), form->Caption);
      SetPropertyText(AComponent, QStringLiteral("Hint"), form->Hint);
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("Translation of %1: %2").arg(form->Name, e.Message()), elError);
    }
  }
  TranslateChildren(AComponent, *form);
}

void TTavrinTranslationEngine::TranslateByName(QObject *AComponent, const QString &AFormName) const
{
  if (const TRTForm *form = FindFormEntry(AFormName))
    TranslateChildren(AComponent, *form);
}

} // namespace tavrin

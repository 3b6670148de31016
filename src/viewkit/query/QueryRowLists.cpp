/*
 * Turns translated texts into the entries of a condition row's lists. Texts come from the form
 * entries or the engine's field lists as a QStringList and end up in a combo box; picture lists
 * keep their words beside the icons, so SetPictures can swap the two later. The functions store
 * nothing between calls: what a later call needs stands in the combo box itself. Filling a list
 * can change its current index, so the order of filling and ConnectRowLists decides whether the
 * row's handlers run during the fill.
 */
#include "viewkit/query/QueryRowLists.h"

#include "core/helpers/Lists.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "services/query/QueryTextOptionValues.h"
#include "ui/look/ResourceDataModule.h"

#include <QComboBox>

namespace tavrin {

namespace QueryRowLists {

namespace {

constexpr int kQueryRowListHeight = 21;

} // namespace

namespace {

// The native form steps in for a missing form, not for a missing object: when the language file
// has the form but lacks AObject, the native one is not asked.
const TRTComponent *FormEntry(const QString &AForm, const QString &AObject)
{
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  const TRTForm *form = tm.LanguageManager().FormCollection.FindForm(AForm);
  if (!form)
    form = tm.NativeManager().FormCollection.FindForm(AForm);
  return form ? form->FindComponent(AObject) : nullptr;
}

} // namespace

QString FormText(const QString &AForm, const QString &AObject, const QString &AProperty)
{
  const TRTComponent *entry = FormEntry(AForm, AObject);
  // A missing entry and a missing property both become -1, so one test below covers both.
  const int i = entry ? entry->PropertyIndexByName(AProperty) : -1;
  return i >= 0 ? entry->Properties[size_t(i)].Value : QString();
}

QStringList FormItems(const QString &AForm, const QString &AObject)
{
  const TRTComponent *entry = FormEntry(AForm, AObject);
  return entry ? entry->Strings : QStringList();
}

void Place(QWidget *AControl, const char *AName, int ALeft, int ATop, int AWidth)
{
  AControl->setObjectName(QString::fromLatin1(AName));
  AControl->setGeometry(ALeft, ATop, AWidth, kQueryRowListHeight);
  // An explicit hide keeps the control hidden when its row is shown later; the row must show it by
  // itself.
  AControl->hide();
}

QComboBox *NewList(QWidget *AParent, const char *AName, int ALeft, int ATop, int AWidth)
{
  auto *box = new QComboBox(AParent);
  // Placed by geometry, never sized by a layout: no size-adjust policy, whose setting makes each list's pop-up (a
  // top-level frame and its view) at once, some 1,100 of them for 40 rows.
  box->setEditable(false);
  Place(box, AName, ALeft, ATop, AWidth);
  return box;
}

QStringList Lines(const QString &AText)
{
  if (AText.isEmpty())
    return {};
  // Split by hand: a regular expression made for every list of every row cost more than the list itself.
  QStringList lines = AText.split(QLatin1Char('\n'));
  for (QString &line : lines)
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
  // Only empty lines at the end go. "A\r\n\r\nB\r\n" gives "A", "" and "B", so an empty line in
  // the middle still holds its position.
  while (!lines.isEmpty() && lines.back().isEmpty())
    lines.removeLast();
  return lines;
}

void Fill(QComboBox *ABox, const QString &ALines)
{
  ABox->clear();
  ABox->addItems(Lines(ALines));
}

void FillPictures(QComboBox *ABox, const QStringList &ACaptions, const TPngImageList *AImages,
                  const QStringList &AFallback)
{
  ABox->clear();
  for (int i = 0; i < ACaptions.size(); ++i) {
    ABox->addItem(ACaptions[i]);
    if (i < AFallback.size())
      ABox->setItemData(i, AFallback[i], Qt::AccessibleTextRole);
  }
  SetPictures(ABox, AImages);
}

void SetPictures(QComboBox *ABox, const TPngImageList *AImages)
{
  // Can run again on a filled list. With eleven entries and five pictures, entries 0 to 4 get an
  // icon and lose their text, and entries 5 to 10 show their stored word. An entry without a
  // stored word keeps its caption either way.
  for (int i = 0; i < ABox->count(); ++i) {
    const QString fallback = ABox->itemData(i, Qt::AccessibleTextRole).toString();
    if (AImages && i < AImages->Count()) {
      ABox->setItemIcon(i, AImages->Icon(i));
      if (!fallback.isEmpty())
        ABox->setItemText(i, QString());
    } else {
      ABox->setItemIcon(i, QIcon());
      if (!fallback.isEmpty())
        ABox->setItemText(i, fallback);
    }
  }
  if (AImages && AImages->Count() > 0)
    ABox->setIconSize(AImages->Size());
}

QStringList RatingCaptions()
{
  return QStringList(11, QString());
}

QStringList RatingWords()
{
  QStringList words;
  // Halves from "0.0" to "5.0": step 7 gives "3.5". The position in the list is the step, not the
  // value shown.
  for (int step = 0; step <= 10; ++step)
    words << QString::number(step / 2.0, 'f', 1);
  return words;
}

QStringList QualityCaptions(const TTavrinTranslationEngine &engine)
{
  QStringList names = TQualityTypeFields(engine).FieldList();
  // The guard matters because an empty list has no position 0 to replace.
  if (!names.isEmpty())
    names[0] = FormText(QStringLiteral("QueryPanel"), QStringLiteral("UndefinedQuality"));
  return names;
}

QStringList ObscureCaptions(const TTavrinTranslationEngine &engine)
{
  return TObscureTypeFields(engine).FieldList();
}

QStringList ReleaseTypeCaptions(const TTavrinTranslationEngine &engine)
{
  return TReleaseTypeFields(engine).FieldList();
}

QStringList FormatCaptions(const TTavrinTranslationEngine &engine)
{
  return Lines(TQueryTextOptionValues::GetFormatContents(engine));
}

QStringList SizeUnits()
{
  return FormItems(QStringLiteral("QueryPanel"), QStringLiteral("SizeUnitComboBox"));
}

void ConnectRowLists(QWidget *ARow, QComboBox *AFieldList,
                     std::initializer_list<std::pair<QComboBox *, TQueryDataType>> AOperators,
                     std::function<bool()> AGone, std::function<void()> AOnField,
                     std::function<void(TQueryDataType)> AOnOperator)
{
  // ARow as the context ends the connection with the row. AGone is asked at each signal, because a
  // list can still send one while the row is being destroyed.
  QObject::connect(AFieldList, &QComboBox::currentIndexChanged, ARow, [AGone, AOnField] {
    if (!AGone())
      AOnField();
  });
  // The kind is copied into the handler, as the loop's variables are gone when the signal comes.
  for (const auto &[list, type] : AOperators)
    QObject::connect(list, &QComboBox::currentIndexChanged, ARow, [AGone, AOnOperator, t = type] {
      if (!AGone())
        AOnOperator(t);
    });
}

} // namespace QueryRowLists

} // namespace tavrin

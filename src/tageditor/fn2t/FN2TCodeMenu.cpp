/*
 * Turns two constant tables into a menu whose clicks hand plain text to a callback, and supplies
 * the widgets and the insertion step that belong around it. The menu knows of no edit: the
 * button's maker fills it with the caller's callback, and the caller passes the text on to the
 * insertion together with the caret position it stored. The position that comes back has to be
 * stored in turn, or the next code would land in front of the last one.
 */
#include "tageditor/fn2t/FN2TCodeMenu.h"

#include "ui/look/QWJGraphicHelper.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>

namespace tavrin {

namespace {

struct TFN2TMenuItem
{
  // Qt reads a single ampersand in a caption as a mnemonic mark, so the item written "&&" shows
  // one "&", while its text is the plain "&" to insert.
  const char *Caption;
  const char *Text;
};

// "BLANK" items insert blanks; the leading " -" inserts nothing.
constexpr TFN2TMenuItem kFN2TSymbolItems[] = {
    {" -", ""},     {"BLANK", " "}, {"BLANK - BLANK", " - "}, {"(", "("},   {")", ")"},       {"[", "["},
    {"]", "]"},     {"_", "_"},     {".", "."},               {"&&", "&"},  {"vs", "vs"},     {"and", "and"},
    {"feat", "feat"}};

constexpr TFN2TMenuItem kFN2TCodeItems[] = {
    {"Artist", "%art"},          {"Album Artist", "%aar"},      {"Title", "%tit"},
    {"Subtitle", "%sti"},        {"Remix", "%rmx"},             {"Comment", "%com"},
    {"Album", "%alb"},           {"Album Subtitle", "%ast"},    {"Current Track", "%ctr"},
    {"Total Tracks", "%ttr"},    {"Current CD", "%ccd"},        {"Total CDs", "%tcd"},
    {"Release Year", "%rly"},    {"Recording Year", "%rcy"},    {"Band/Orchestra", "%bor"},
    {"Conductor", "%con"},       {"Genre", "%gen"},             {"Mood", "%mod"},
    {"Situation", "%sit"},       {"Language", "%lan"},          {"Tempo", "%tem"},
    {"BPM", "%bpm"},             {"Composer", "%cmp"},          {"Lyricist", "%lyr"},
    {"Part Of Series", "%pos"},  {"Catalog Number", "%cat"},    {"Copyright", "%cop"},
    {"Preference", "%pre"},      {"Studio", "%stu"},            {"Media", "%med"},
    {"Produced", "%pro"},        {"Publisher", "%pub"},         {"Grouping", "%gro"},
    {"Encoded By", "%enc"},      {"Software Settings", "%sse"}, {"File Owner", "%fow"},
    {"Original Artist", "%oar"}, {"Original Title", "%oti"},    {"Original Year", "%oyr"},
    {"Original Lyricist", "%olr"}, {"Original Filename", "%ofn"}, {"ISRC", "%isr"},
    {"[Delete]", "%del"}};

void AddFN2TMenuItem(QMenu &AMenu, const TFN2TMenuItem &AItem, const std::function<void(const QString &)> &AInsert)
{
  QAction *action = AMenu.addAction(QString::fromUtf8(AItem.Caption));
  const QString text = QString::fromUtf8(AItem.Text);
  action->setToolTip(text);
  // The lambda keeps its own copies of callback and text, so the caller's function object need not
  // outlive the call. With the menu as context the connection ends when the menu goes.
  QObject::connect(action, &QAction::triggered, &AMenu, [AInsert, text] {
    if (!text.isEmpty() && AInsert)
      AInsert(text);
  });
}

} // namespace

void FillFN2TCodeMenu(QMenu &AMenu, std::function<void(const QString &AText)> AInsert)
{
  // Clearing first lets a second call replace the items instead of adding them twice.
  AMenu.clear();
  QMenu *symbols = AMenu.addMenu(QStringLiteral("Symbols"));
  symbols->setObjectName(QStringLiteral("SymbolsMenu"));
  for (const TFN2TMenuItem &item : kFN2TSymbolItems)
    AddFN2TMenuItem(*symbols, item, AInsert);
  AMenu.addSeparator();
  for (const TFN2TMenuItem &item : kFN2TCodeItems)
    AddFN2TMenuItem(AMenu, item, AInsert);
}

int InsertFN2TCode(QLineEdit &AEdit, int AStoredPos, const QString &AText)
{
  const QString old = AEdit.text();
  // The edit may have become shorter since the position was stored. With "%art" in it and 9
  // stored, p is 4; inserting "%tit" gives "%art%tit" and the answer 8.
  const int p = qBound(0, AStoredPos, int(old.size()));
  AEdit.setText(p > 0 ? old.left(p) + AText + old.mid(p) : AText + old);
  const int caret = p + int(AText.size());
  AEdit.deselect();
  // setText leaves the cursor at the end of the line, so the caret can be placed only after it.
  AEdit.setCursorPosition(caret);
  return caret;
}

QPushButton *MakeFN2TCodesButton(QWidget *AOwner, std::function<void(const QString &AText)> AInsert)
{
  auto *codes = new QPushButton(QStringLiteral("&Codes"), AOwner);
  codes->setObjectName(QStringLiteral("CodesQWJBitBtn"));
  codes->setToolTip(QStringLiteral("Add template codes"));
  // setMenu does not take ownership; the button as parent is what frees the menu.
  auto *menu = new QMenu(codes);
  menu->setObjectName(QStringLiteral("CodesMenu"));
  FillFN2TCodeMenu(*menu, std::move(AInsert));
  codes->setMenu(menu);
  return codes;
}

bool FN2TCaretKeyReleased(const QEvent &AEvent)
{
  // The type has to be tested before the cast, since only key events are QKeyEvent objects.
  if (AEvent.type() != QEvent::KeyRelease)
    return false;
  const int key = static_cast<const QKeyEvent &>(AEvent).key();
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End;
}

QLabel *MakeFN2TPicture(QWidget *AOwner, const char *AObjectName, bool AFits)
{
  const QString resource = AFits ? QStringLiteral("FN2T_OK") : QStringLiteral("FN2T_NOT_OK");
  auto *label = new QLabel(AOwner);
  label->setObjectName(QString::fromLatin1(AObjectName));
  try {
    label->setPixmap(QPixmap::fromImage(TQWJGraphicHelper::LoadPNGResource(resource)));
  } catch (const std::exception &) {
    label->setText(resource);
  }
  return label;
}

} // namespace tavrin

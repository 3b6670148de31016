/*
 * Small window-modal dialogs for four hover actions, the desktop alert's duration and
 * transparency, and a pair of original and replacement words. Each is started by a static function
 * that makes the form on the heap, marks it to be deleted on close, fills it, connects to finished
 * and calls open(), which returns at once. The outcome therefore arrives in the finished handler,
 * not as a return value. The hover and alert forms read and write the registry settings
 * themselves, while the word forms store nothing and hand their texts to the caller's callback.
 */
#include "shell/options/SmallSettingsDialogs.h"

#include "shell/options/DesktopAlertPreview.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace tavrin {

// The buttons end through accept and reject, so the form's finished signal carries the result that
// the static functions act on. The stretch comes first: a button added to the bar before this call
// stays at the left, apart from OK and Cancel. The form owns both buttons; OK is returned for
// callers that enable and disable it.
QPushButton *AddOkCancelButtons(TUIBaseForm *AForm)
{
  auto *ok = new QPushButton(QStringLiteral("OK"), AForm);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), AForm);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  AForm->ButtonBar()->addStretch(1);
  AForm->ButtonBar()->addWidget(ok);
  AForm->ButtonBar()->addWidget(cancel);
  QObject::connect(ok, &QPushButton::clicked, AForm, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, AForm, &QDialog::reject);
  return ok;
}

namespace smalldialogs {

// An unlisted type gives an empty string, which Load shows as four blank lists. The cases must
// match those in TConfHoverActionsForm::Save, or a view's actions would be read from one setting
// and written to another.
QString HoverSetting(TRegTavrin &AReg, THoverActionType AType)
{
  switch (AType) {
  case hatAlbumBrowser:
    return AReg.AlbumBrowserHoverCommands();
  case hatAlbumDetails:
    return AReg.AlbumDetailsHoverCommands();
  case hatAlbumThumbnails:
    return AReg.AlbumThumbnailsHoverCommands();
  case hatArtistBrowser:
    return AReg.ArtistBrowserHoverCommands();
  default:
    return QString();
  }
}

// The translated text, or the given one when the translation engine returns an empty string.
QString MiscText(int AIndex, const char *AFallback)
{
  const QString s = TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
  return s.isEmpty() ? QString::fromLatin1(AFallback) : s;
}

} // namespace smalldialogs

using namespace smalldialogs;

TConfHoverActionsForm::TConfHoverActionsForm(QWidget *AOwner) : TUIBaseForm(AOwner, QStringLiteral("ConfHoverActionsForm"))
{
  setWindowTitle(QStringLiteral("Configure Actions"));
  HeaderInfoLabel()->setText(QStringLiteral("Choose the actions shown when the mouse rests on an item"));
  auto *form = new QFormLayout(EmbedPanel());
  const TTavrinTranslationEngine &t = TTavrinTranslationEngine::GetInstance();
  const QString section = QStringLiteral("HoverActions");
  QStringList commands;
  // The list's order matters more than its texts: a setting stores positions, counted from 1. With
  // the built-in texts below, 3 means Enqueue Last, so a command inserted in the middle would
  // change the meaning of stored settings.
  if (t.StringCount(section) > 0)
    for (int i = 0; i < t.StringCount(section); ++i)
      commands << t.GetStringByIndex(section, i);
  else // a language file without the list: the program's own texts
    for (int i = 0; i < t.StringCountNative(section); ++i)
      commands << t.GetStringByIndexNative(section, i);
  if (commands.isEmpty()) // no language file read at all
    for (const char *c : {"Play", "Enqueue Next", "Enqueue Last", "Edit Tags", "Add to Playlist", "Show in Music Explorer",
                          "Album Information", "Download Album Pictures", "Rename Files", "Delete"})
      commands << QString::fromLatin1(c);
  for (int i = 0; i < 4; ++i) {
    FLists[i] = new QComboBox(EmbedPanel());
    FLists[i]->setObjectName(QStringLiteral("Action%1ComboBox").arg(i + 1));
    FLists[i]->addItems(commands);
    const QString caption = QStringLiteral("Action %1:").arg(i + 1);
    FLists[i]->setAccessibleName(caption);
    auto *label = new QLabel(caption, EmbedPanel());
    label->setBuddy(FLists[i]);
    form->addRow(label, FLists[i]);
  }
  AddOkCancelButtons(this);
  AfterConstruction();
}

// Saving comes before ADone, so the callback already finds the new setting when it gets true; on
// Cancel it gets false and nothing is written. The form may still be used in the handler, because
// Qt defers the deletion on close until control is back in the event loop.
TConfHoverActionsForm *TConfHoverActionsForm::ConfigureActions(THoverActionType AType, QWidget *AOwner,
                                                               std::function<void(bool)> ADone)
{
  auto *f = new TConfHoverActionsForm(AOwner);
  f->setAttribute(Qt::WA_DeleteOnClose);
  f->Load(AType);
  connect(f, &QDialog::finished, f, [f, ADone = std::move(ADone)](int AResult) {
    if (AResult == QDialog::Accepted)
      f->Save();
    if (ADone)
      ADone(AResult == QDialog::Accepted);
  });
  f->open();
  return f;
}

void TConfHoverActionsForm::Load(THoverActionType AType)
{
  // Kept for Save, which picks the setting to write by it.
  FType = AType;
  // The setting is a comma-separated list of positions from 1, with 0 for no action; subtracting 1
  // gives the combo box index. "2,5" becomes 1 and 4, and the last two lists stay blank at -1. A
  // part that is not a number counts as 1 and so selects the first command. Parts after the fourth
  // are not shown.
  FDefinedHoverCommands.clear();
  const QString text = HoverSetting(*Glo()->Reg(), AType);
  if (!text.isEmpty())
    for (const QString &part : text.split(QLatin1Char(','))) {
      bool ok = false;
      const int n = part.trimmed().toInt(&ok);
      FDefinedHoverCommands << (ok ? n : 1) - 1;
    }
  for (int k = 0; k < 4; ++k)
    FLists[k]->setCurrentIndex(k < FDefinedHoverCommands.size() ? FDefinedHoverCommands[k] : -1);
}

// The reverse of Load, with four numbers whatever was read: indexes 1, 4, -1, -1 give "2,5,0,0".
QString TConfHoverActionsForm::Text() const
{
  QStringList parts;
  for (QComboBox *l : FLists)
    parts << QString::number(l->currentIndex() + 1);
  return parts.join(QLatin1Char(','));
}

void TConfHoverActionsForm::Save()
{
  TRegTavrin &reg = *Glo()->Reg();
  switch (FType) {
  case hatAlbumBrowser:
    reg.SetAlbumBrowserHoverCommands(Text());
    break;
  case hatAlbumDetails:
    reg.SetAlbumDetailsHoverCommands(Text());
    break;
  case hatAlbumThumbnails:
    reg.SetAlbumThumbnailsHoverCommands(Text());
    break;
  case hatArtistBrowser:
    reg.SetArtistBrowserHoverCommands(Text());
    break;
  default:
    break;
  }
}

TDesktopAlertForm::TDesktopAlertForm(QWidget *AOwner) : TUIBaseForm(AOwner, QStringLiteral("DesktopAlertForm"))
{
  setWindowTitle(QStringLiteral("Desktop Alert Settings"));
  HeaderInfoLabel()->setText(QStringLiteral("Configure the Desktop Alerts in Tavrin"));
  auto *v = new QVBoxLayout(EmbedPanel());
  // Builds one group with a question, a slider between two captions and a value label. ABar and
  // ALabel are references to the form's fields, so the call also sets these. The captures by
  // reference are good only inside the constructor; the slider's connection outlives it and
  // captures just this.
  auto bar = [&](const QString &AGroup, const QString &AQuestion, const QString &ALow, const QString &AHigh, int AMin,
                 int AMax, QSlider *&ABar, QLabel *&ALabel, const QString &AName) {
    auto *g = new QGroupBox(AGroup, EmbedPanel());
    auto *gv = new QVBoxLayout(g);
    gv->addWidget(new QLabel(AQuestion, g));
    auto *h = new QHBoxLayout;
    h->addWidget(new QLabel(ALow, g));
    ABar = new QSlider(Qt::Horizontal, g);
    ABar->setObjectName(AName + QStringLiteral("TrackBar"));
    ABar->setAccessibleName(AQuestion);
    ABar->setRange(AMin, AMax);
    h->addWidget(ABar, 1);
    h->addWidget(new QLabel(AHigh, g));
    ALabel = new QLabel(g);
    ALabel->setObjectName(AName + QStringLiteral("Label"));
    ALabel->setMinimumWidth(90);
    h->addWidget(ALabel);
    gv->addLayout(h);
    v->addWidget(g);
    // Connected after setRange on purpose of order: a new slider stands at 0, so setRange(1, 15)
    // moves it to 1 and emits valueChanged. UpdateLabels uses both sliders and both labels, and
    // the second pair does not exist yet while the first is being built.
    connect(ABar, &QSlider::valueChanged, this, [this] { UpdateLabels(); });
  };
  bar(QStringLiteral(" Duration "), QStringLiteral("How long should the Desktop Alert appear?"), QStringLiteral("Short"),
      QStringLiteral("Long"), 1, 15, FDuration, FDurationLabel, QStringLiteral("Duration"));
  bar(QStringLiteral(" Transparency "), QStringLiteral("How transparent should the Desktop Alert be?"),
      QStringLiteral("Transparent"), QStringLiteral("Solid"), 10, 100, FTransparency, FTransparencyLabel,
      QStringLiteral("Transparency"));
  // An example alert with the values on the bars, shown by the player's alert window.
  auto *preview = new QPushButton(QStringLiteral("Preview"), this);
  preview->setObjectName(QStringLiteral("PreviewButton"));
  // The previewer is looked up here for the button's state and again at each click, so a click
  // does nothing if there is none by then. The preview takes the values on the bars, saved or not.
  preview->setEnabled(DesktopAlertPreview() != nullptr);
  connect(preview, &QPushButton::clicked, this, [this] {
    if (TDesktopAlertPreview *show = DesktopAlertPreview())
      show->Show(PercentToOpacity(FTransparency->value()), FDuration->value(), QStringLiteral("Tavrin Desktop Alert"),
                 QStringLiteral("This is how Desktop Alerts appear with these settings."));
  });
  ButtonBar()->addWidget(preview);
  AddOkCancelButtons(this);
  AfterConstruction();
}

TDesktopAlertForm *TDesktopAlertForm::ConfigureDesktopAlerts(QWidget *AOwner)
{
  auto *f = new TDesktopAlertForm(AOwner);
  f->setAttribute(Qt::WA_DeleteOnClose);
  f->Load();
  connect(f, &QDialog::finished, f, [f](int AResult) {
    if (AResult == QDialog::Accepted)
      f->Save();
  });
  f->open();
  return f;
}

// The setting holds an opacity from 0 to 255, the bar a percentage. One percent is 2.55 steps and
// rounding moves a value by at most half a step, so a percentage survives saving and loading: 10
// is stored as 26, and 26 / 2.55 = 10.2 shows as 10 again.
int TDesktopAlertForm::OpacityToPercent(int AOpacity) { return int(std::lround(AOpacity / 2.55)); }

int TDesktopAlertForm::PercentToOpacity(int APercent)
{
  // nearbyint rounds an exact half to the even neighbour in the default rounding mode; the product is
  // computed in tenths first so that 50 * 2.55 is exactly 127.5.
  return int(std::nearbyint(APercent * 255 / 100.0));
}

void TDesktopAlertForm::Load()
{
  TRegTavrin &reg = *Glo()->Reg();
  // The sliders clamp what they are given: a stored duration of 0 shows as 1, and OK then writes
  // 1.
  FDuration->setValue(reg.PREFS_DesktopAlertDuration());
  FTransparency->setValue(OpacityToPercent(reg.PREFS_DesktopAlertTransparency()));
  // Needed although the sliders are connected: setValue emits nothing when the value stays the
  // same, so a stored duration of 1 with a transparency at the bar's minimum would leave both
  // labels empty.
  UpdateLabels();
}

void TDesktopAlertForm::Save()
{
  TRegTavrin &reg = *Glo()->Reg();
  reg.SetPREFS_DesktopAlertDuration(FDuration->value());
  reg.SetPREFS_DesktopAlertTransparency(PercentToOpacity(FTransparency->value()));
}

void TDesktopAlertForm::UpdateLabels()
{
  FDurationLabel->setText(QStringLiteral("%1 %2").arg(FDuration->value()).arg(MiscText(160, "seconds")));
  FTransparencyLabel->setText(QStringLiteral("%1% %2").arg(FTransparency->value()).arg(MiscText(161, "solid")));
}

// Serves both word dialogs. FTreatAsWord and FInfo are made only with AWithWholeWord, so code
// shared by both variants must test them for null first.
TReplaceTextForm::TReplaceTextForm(QWidget *AOwner, bool AWithWholeWord)
    : TUIBaseForm(AOwner, AWithWholeWord ? QStringLiteral("WordPropsToolBaseForm") : QStringLiteral("ReplaceTextForm"))
{
  setWindowTitle(QStringLiteral("Word Properties"));
  HeaderInfoLabel()->setText(QStringLiteral("Adjust the properties for the original and the replacement word"));
  auto *form = new QFormLayout(EmbedPanel());
  auto edit = [&](const char *AName, const QString &ACaption) {
    auto *e = new QLineEdit(EmbedPanel());
    e->setObjectName(QString::fromLatin1(AName));
    // The limit also holds for setText: a longer word passed to ModifyWord is cut to 64
    // characters, and the callback gets the cut text.
    e->setMaxLength(64);
    // The caption's & marks the shortcut key and would otherwise be part of the accessible name.
    e->setAccessibleName(QString(ACaption).remove(QLatin1Char('&')));
    auto *l = new QLabel(ACaption, EmbedPanel());
    l->setBuddy(e);
    form->addRow(l, e);
    // UpdateOk uses FOk, which is set only near the end of the constructor, so no text may be set
    // before that.
    connect(e, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    return e;
  };
  FOriginal = edit("OriginalEdit", AWithWholeWord ? QStringLiteral("&Original word:") : QStringLiteral("&Original:"));
  FReplace = edit("ReplaceEdit", AWithWholeWord ? QStringLiteral("&Replace with:") : QStringLiteral("&Replace:"));
  if (AWithWholeWord) {
    FTreatAsWord = new QCheckBox(QStringLiteral("Match Whole Word Only"), EmbedPanel());
    FTreatAsWord->setObjectName(QStringLiteral("TreatAsWordCheckBox"));
    form->addRow(FTreatAsWord);
    FInfo = new QLabel(QStringLiteral("(Case will be ignored)"), EmbedPanel());
    FInfo->setObjectName(QStringLiteral("InfoLabel"));
    form->addRow(FInfo);
    connect(FTreatAsWord, &QCheckBox::toggled, this, [this] { UpdateOk(); });
    FOriginal->installEventFilter(this);
  }
  FOk = AddOkCancelButtons(this);
  AfterConstruction();
}

// When the focus leaves the original word, it is put into lower case, "Foo" becoming "foo", as
// case is ignored in matching. This is left out when the whole-word box was hidden by the caller.
// The event goes on to the base class either way, so the edit still handles its loss of focus.
bool TReplaceTextForm::eventFilter(QObject *AObject, QEvent *AEvent)
{
  if (AObject == FOriginal && AEvent->type() == QEvent::FocusOut && FTreatAsWord && !FTreatAsWord->isHidden())
    FOriginal->setText(FOriginal->text().toLower());
  return TUIBaseForm::eventFilter(AObject, AEvent);
}

void TReplaceTextForm::UpdateOk() { FOk->setEnabled(!FOriginal->text().isEmpty() && !FReplace->text().isEmpty()); }

TReplaceTextForm *TReplaceTextForm::ModifyWord(const QString &AOriginal, const QString &AReplacement, bool AEditMode,
                                               TDone ADone, QWidget *AOwner)
{
  auto *f = new TReplaceTextForm(AOwner);
  f->setAttribute(Qt::WA_DeleteOnClose);
  f->FEditMode = AEditMode;
  f->FOriginal->setText(AOriginal);
  f->FReplace->setText(AReplacement);
  // With two empty texts setText emits no textChanged, and OK would stay enabled; the explicit
  // call disables it.
  f->UpdateOk();
  // ADone is called after Cancel too, with the texts as they stood in the edits, so the callback
  // must look at its first argument before using them. The last argument is false because this
  // variant has no whole-word box.
  connect(f, &QDialog::finished, f, [f, ADone = std::move(ADone)](int AResult) {
    if (ADone)
      ADone(AResult == QDialog::Accepted, f->FOriginal->text(), f->FReplace->text(), false);
  });
  f->open();
  return f;
}

// Passing true makes the whole-word box and the info label exist, which ModifyWord below uses
// without a test.
TWordPropsToolBaseForm::TWordPropsToolBaseForm(QWidget *AOwner) : TReplaceTextForm(AOwner, true) {}

TWordPropsToolBaseForm *TWordPropsToolBaseForm::ModifyWord(const QString &AOriginal, const QString &AReplacement,
                                                           bool AEditMode, bool AHideWholeWord, bool AWholeWord,
                                                           TDone ADone, QWidget *AOwner)
{
  auto *f = new TWordPropsToolBaseForm(AOwner);
  f->setAttribute(Qt::WA_DeleteOnClose);
  f->FEditMode = AEditMode;
  f->FOriginal->setText(AOriginal);
  f->FReplace->setText(AReplacement);
  f->FTreatAsWord->setChecked(AWholeWord);
  f->FOldTreatAsWord = AWholeWord;
  // Hiding the box leaves its state alone, so the callback then gets AWholeWord back as it was
  // passed in.
  f->FTreatAsWord->setHidden(AHideWholeWord);
  f->FInfo->setHidden(AHideWholeWord);
  f->UpdateOk();
  connect(f, &QDialog::finished, f, [f, ADone = std::move(ADone)](int AResult) {
    if (ADone)
      ADone(AResult == QDialog::Accepted, f->FOriginal->text(), f->FReplace->text(), f->FTreatAsWord->isChecked());
  });
  f->open();
  return f;
}

} // namespace tavrin

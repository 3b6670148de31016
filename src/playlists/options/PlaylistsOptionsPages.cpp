#include "playlists/options/PlaylistsOptionsPages.h"

#include "shell/options/OptionsPages.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace tavrin {

namespace {

// The export format's "Codes" menu: each code goes in where the caret was last in the format's edit.
void AddPlaylistExportCodes(const TOptionsPageBuild &APage)
{
  const QPointer<QLineEdit> edit = APage.Page->findChild<QLineEdit *>(QStringLiteral("PLEFEdit"));
  auto *codes = new QToolButton(APage.Page);
  codes->setObjectName(QStringLiteral("CodesButton"));
  codes->setText(QStringLiteral("Codes"));
  codes->setPopupMode(QToolButton::InstantPopup);
  auto *menu = new QMenu(codes);
  auto caret = std::make_shared<int>(0);
  const std::pair<const char *, const char *> items[] = {
      {"Album", "%alb"},    {"Artist", "%art"}, {"Bitrate", "%bitrate"},   {"Remix", "%rmx"},
      {"Subtitle", "%sti"}, {"Title", "%tit"},  {"Current Track", "%ctr"}, {"Total Tracks", "%ttr"}};
  for (const auto &[caption, code] : items) {
    const QString c = QString::fromLatin1(code);
    menu->addAction(QString::fromLatin1(caption), codes, [edit, caret, c] {
      if (!edit)
        return;
      const QString text = edit->text();
      const int pos = std::clamp(*caret, 0, int(text.size()));
      edit->setText(text.left(pos) + c + text.mid(pos));
      edit->setCursorPosition(pos + int(c.size()));
      *caret = pos + int(c.size());
    });
  }
  codes->setMenu(menu);
  APage.Layout->addWidget(codes);
  if (edit)
    QObject::connect(edit, &QLineEdit::cursorPositionChanged, codes, [caret](int, int APos) { *caret = APos; });
}

} // namespace

void RegisterPlaylistsOptionsPages()
{
  using G = TOptionsGroup;
  RegisterOptionsPage({35, G::Player, 20, 73, "Play Queue", {}});
  RegisterOptionsPage({22, G::Player, 50, 76, "Playlists", AddPlaylistExportCodes});
}

} // namespace tavrin

// Keys caught for the whole application (a view key, player mode, Space in a text field and elsewhere) on the
// main window, and a picture dropped for the playing file's album.
#include "ShellFixture.h"

#include "shell/commands/ActionDataModule.h"
#include "shell/mainwindow/ApplicationKeys.h"
#include "ui/controls/PlaybackKeys.h"
#include "shell/mainwindow/BrowserViewFrame.h"
#include "shell/mainwindow/RemotePlayback.h"
#include "shell/mainwindow/TavrinMainForm.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QUrl>

namespace tavrin::test {
namespace {

// Takes the place of the remote player: playback commands and covers are only written to Calls,
// and questions are answered from two fields the tests set.
class TKeysFakePlayer : public TRemotePlayback
{
public:
  int State() const override { return StateValue; }
  void Play() override { Calls << QStringLiteral("Play"); }
  void Pause() override { Calls << QStringLiteral("Pause"); }
  bool PlayingFileHasAlbum() const override { return HasAlbum; }
  void ApplyCover(const QString &f) override { Calls << QStringLiteral("Cover ") + f; }
  // Play and Pause leave this value alone, so a test must change it by hand to see the other
  // command.
  int StateValue = 1;
  bool HasAlbum = false;
  QStringList Calls;
};

class ApplicationKeysTest : public ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    auto fake = std::make_unique<TKeysFakePlayer>();
    // The pointer is taken before the move, since fake is empty afterwards. Fake only borrows the
    // player and must not be used once TearDown has replaced it.
    Fake = fake.get();
    SetRemotePlayback(std::move(fake));
  }
  void TearDown() override
  {
    SetRemotePlayback(nullptr);
    ShellTest::TearDown();
  }
  TKeysFakePlayer *Fake = nullptr;
};

TEST_F(ApplicationKeysTest, ViewKeysAndSpaceActWhereTheyShould)
{
  auto form = std::make_unique<TTavrinMainForm>(nullptr, [] { return QDateTime::currentDateTime(); });
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // The window installs its keys at its first activation.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->findChild<QObject *>(QStringLiteral("ApplicationKeys")) != nullptr; }, 5000));
  // The cast is unchecked and relies on the object name belonging to a TApplicationKeys.
  auto *keys = static_cast<TApplicationKeys *>(form->findChild<QObject *>(QStringLiteral("ApplicationKeys")));
  auto *edit = new QLineEdit(form.get());
  edit->show();
  QWidget *plain = form->centralWidget();
  plain->setFocusPolicy(Qt::StrongFocus);

  // The frame's own view action where it has one, else the action module's.
  QAction *view = form->BrowserView() ? form->BrowserView()->FrameAction(QStringLiteral("ArtistBrowserAction")) : nullptr;
  if (!view)
    view = form->ActionDataModule()->ArtistBrowserAction;
  // A disabled action would not emit triggered, and the counts below would then say nothing about
  // the keys.
  ASSERT_TRUE(view->isEnabled());
  QSignalSpy artist(view, &QAction::triggered);
  plain->setFocus();
  QTest::keyClick(plain, Qt::Key_F9);
  EXPECT_EQ(artist.size(), 1);
  // This answer is never set back, so the Space checks that follow also run in player mode.
  keys->PlayerMode = [] { return true; };
  QTest::keyClick(plain, Qt::Key_F9);
  EXPECT_EQ(artist.size(), 1) << "F9 does nothing in player mode";

  QTest::keyClick(plain, Qt::Key_Space);
  Fake->StateValue = 2;
  QTest::keyClick(plain, Qt::Key_Space);
  // State 1 turned the first Space into "Pause", and state 2 turned the second into "Play".
  EXPECT_EQ(Fake->Calls, (QStringList{QStringLiteral("Pause"), QStringLiteral("Play")}));
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Space);
  EXPECT_EQ(edit->text(), QStringLiteral(" ")) << "a text field takes its blank";
  EXPECT_EQ(Fake->Calls.size(), 2);
  auto *button = new QPushButton(QStringLiteral("Advanced Search"), form.get());
  button->show();
  QSignalSpy pressed(button, &QPushButton::clicked);
  button->setFocus();
  // A push button clicks when Space is released, so both the press and the release have to reach
  // it.
  QTest::keyClick(button, Qt::Key_Space);
  EXPECT_EQ(pressed.size(), 1) << "a focused button is pressed";
  EXPECT_EQ(Fake->Calls.size(), 2);
  // A list takes its Space, but on a track list Space plays and pauses.
  auto *list = new QTreeView(form.get());
  list->show();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(Fake->Calls.size(), 2);
  // The same list with the same key now adds a call, 2 becoming 3, so the property alone makes the
  // difference.
  list->setProperty(kSpaceTogglesPlayback, true);
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(Fake->Calls.size(), 3);
  form->close();
}

TEST_F(ApplicationKeysTest, APictureDropIsTakenOnlyForAnAlbumOfTheLibrary)
{
  const QString folder = MakeTempDir(QStringLiteral("drop"));
  const QString picture = folder + QStringLiteral("/cover.jpg");
  QImage(4, 4, QImage::Format_RGB32).save(picture, "JPG");
  QWidget target;
  new TPictureDropTarget(&target);
  // Sends a drag enter and then a drop with the same URLs, and returns the answer to the enter
  // alone. The drop is sent whatever that answer was, so its effect has to be read from Calls.
  auto drop = [&](const QList<QUrl> &urls) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QDropEvent dropEvent(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &dropEvent);
    return enter.isAccepted();
  };
  EXPECT_FALSE(drop({QUrl::fromLocalFile(picture)})) << "a file outside the library plays";
  Fake->HasAlbum = true;
  // The same picture given twice still counts as two files. The enter is accepted here, so it
  // alone does not promise that a cover will be applied.
  EXPECT_TRUE(drop({QUrl::fromLocalFile(picture), QUrl::fromLocalFile(picture)}));
  EXPECT_TRUE(drop({QUrl::fromLocalFile(folder)}));
  EXPECT_TRUE(Fake->Calls.isEmpty()) << "two files or a folder change nothing";
  drop({QUrl::fromLocalFile(picture)});
  // Exactly one entry is expected, which also shows that the earlier drops left none behind.
  EXPECT_EQ(Fake->Calls, QStringList{QStringLiteral("Cover ") + picture});
}

} // namespace
} // namespace tavrin::test

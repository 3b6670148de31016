// The music information's HTML editor offscreen: what a stored text becomes in the editor and what the editor
// stores (our own small HTML, read back to the same document; scripts and event attributes never reach it), links
// made on the selection in the stored form the pages read, pasting that takes plain text only, the pickers'
// search and preselection, and "Edit Album Review" storing through the tool window the commands open.

#include "musicinfo/editors/AbstractHTMLEditForm.h"
#include "musicinfo/editors/AlbumReviewHTMLEditForm.h"
#include "musicinfo/editors/GenreHTMLEditForm.h"
#include "musicinfo/editors/LabelHTMLEditForm.h"
#include "musicinfo/editors/ManageGenresForm.h"
#include "musicinfo/editors/LinkSelectForms.h"
#include "musicinfo/editors/MIBEditors.h"
#include "musicinfo/editors/MIBHtmlDocument.h"

#include "common/FakePlugins.h"
#include "common/TestSupport.h"
#include "core/global/Z9GlobalServices.h"
#include "foundation/UserFolders.h"
#include "services/online/plugins/PluginController.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "platform_ado/AdoTestEngines.h"
#include "services/musicinfo/pipeline/MIBPageLinks.h"
#include "shell/commands/ToolWindows.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QDragMoveEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <optional>

namespace tavrin::test {
namespace {

// Loads the text into a fresh QTextDocument and reads it back out, one load and one save without
// any form. No state carries over between calls, so feeding a result back in shows whether the
// stored form is stable.
QString Stored(const QString &AText)
{
  QTextDocument doc;
  LoadMIBStoredHtml(doc, AText);
  return MIBStoredHtml(doc);
}

TEST(MIBHtmlDocument, StoredTextsRoundTripThroughTheEditorsDocument)
{
  // Holds the characters that need escaping somewhere on the way: apostrophe, backslash, percent
  // sign and space. The link comes from MIBStoredLink, so the rows below don't repeat its escaping
  // by hand; they only add the HTML escaping an href attribute needs.
  const QString oddLink = MIBStoredLink({QStringLiteral("ShowArtist"), QStringLiteral("Rock 'n' Roll \\ 100%")});
  // In is what the database might hold, Out what the editor would store for it. A blank text in
  // any of its forms (nothing, a non-breaking space with or without its semicolon, an empty
  // paragraph) comes back as the empty string. A text that is one paragraph comes back without its
  // p tags, while several paragraphs keep theirs. Bold survives as a tag, not as a style
  // attribute.
  const struct
  {
    QString In;
    QString Out;
  } cases[] = {
      {QString(), QString()},
      {QStringLiteral("&nbsp;"), QString()},
      {QStringLiteral("&nbsp"), QString()},
      {QStringLiteral("  <p> </p> "), QString()},
      {QStringLiteral("a") + QChar(0x0097) + QStringLiteral("b"), QStringLiteral("a-b")},
      {QStringLiteral("a<BR>b"), QStringLiteral("a<br>b")},
      {QStringLiteral("Fish &amp; Chips &lt;3"), QStringLiteral("Fish &amp; Chips &lt;3")},
      {QStringLiteral("<p>one</p><p>two <b>bold</b> <i>it</i> <u>under</u></p>"),
       QStringLiteral("<p>one</p><p>two <b>bold</b> <i>it</i> <u>under</u></p>")},
      {QStringLiteral("<b>a <i>b</i></b> c"), QStringLiteral("<b>a <i>b</i></b> c")},
      {QStringLiteral("<a href=\"%1\">Rock <b>band</b></a>!").arg(oddLink.toHtmlEscaped()),
       QStringLiteral("<a href=\"%1\">Rock <b>band</b></a>!").arg(oddLink.toHtmlEscaped())},
      {QStringLiteral("<a href=\"https://example.org/a?b=1&amp;c=2\">web</a>"),
       QStringLiteral("<a href=\"https://example.org/a?b=1&amp;c=2\">web</a>")},
      // What a page must never run arrives as text, or not at all.
      {QStringLiteral("<p onclick=\"steal()\">Hi</p><script>alert(1)</script>"), QStringLiteral("<p>Hi</p><p>alert(1)</p>")},
      {QStringLiteral("<a href=\"javascript:alert(1)\">x</a>"), QStringLiteral("x")},
      {QStringLiteral("<span style=\"font-weight:600\">styled</span>"), QStringLiteral("styled")},
  };
  for (const auto &c : cases) {
    // Names the input in a failure message, since the rows share the same checks.
    SCOPED_TRACE(c.In.toStdString());
    const QString out = Stored(c.In);
    // The sanitizer may split a script's text into a paragraph of its own; what matters is that it is text.
    if (c.In.contains(QLatin1String("<script>"))) {
      // The Out of the script row is not compared, only these three conditions are, so editing
      // that Out changes no result.
      EXPECT_FALSE(out.contains(QLatin1String("<script"))) << out.toStdString();
      EXPECT_FALSE(out.contains(QLatin1String("onclick"))) << out.toStdString();
      EXPECT_TRUE(out.contains(QLatin1String("Hi")) && out.contains(QLatin1String("alert(1)"))) << out.toStdString();
    } else {
      EXPECT_EQ(out, c.Out);
    }
    // What the editor stores, loaded again, gives the same document.
    EXPECT_EQ(Stored(out), out);
  }
}

// Works on the base form alone, with no database and no tool window. The tests drive it through
// its named actions and its text cursor and judge it by Document(), the text that would be stored.
class MIBEditor : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FForm = std::make_unique<TAbstractHTMLEditForm>(nullptr, QStringLiteral("AbstractHTMLEditForm"), nullptr);
    // Creation has two steps: the constructor, then this call. Both must be done before a test
    // touches the editor or its actions.
    FForm->AfterConstruction();
  }
  // The interceptor is global, so it is cleared here to keep one test's from answering the next
  // test's messages.
  void TearDown() override { SetMessageInterceptor({}); }
  // Selects the first occurrence of the word in the plain text. The word has to be there, as a
  // missing one gives index -1 and no usable position. In "See the band and album now" the word
  // "band" starts at 8, so the anchor goes to 8 and the cursor to 12.
  void SelectWord(const QString &AWord)
  {
    const QString text = FForm->Editor()->toPlainText();
    QTextCursor c(FForm->Editor()->document());
    // Without a move mode this sets anchor and cursor together; the next call moves only the
    // cursor, which makes the selection. The cursor is a copy, so nothing shows in the editor
    // until setTextCursor.
    c.setPosition(int(text.indexOf(AWord)));
    c.setPosition(int(text.indexOf(AWord) + AWord.size()), QTextCursor::KeepAnchor);
    FForm->Editor()->setTextCursor(c);
  }
  std::unique_ptr<TAbstractHTMLEditForm> FForm;
};

TEST_F(MIBEditor, LinksOnTheSelectionAreStoredInTheFormThePagesRead)
{
  FForm->LoadDocument(QStringLiteral("See the band and album now"));
  const struct
  {
    const char *Word;
    const char *Member;
    QString Target;
  } links[] = {
      {"band", "ShowArtist", QStringLiteral("Rock 'n' Roll \\ 100%")},
      {"album", "ShowAlbumLink", QStringLiteral("42")},
  };
  // Making a link changes the format of the word but not the plain text, so SelectWord still finds
  // the next word at its place.
  for (const auto &l : links) {
    SelectWord(QLatin1String(l.Word));
    FForm->CreateLink(QLatin1String(l.Member), l.Target);
  }
  // A real word is selected, so a link made from the empty target would show up around "now" in
  // the stored text below.
  SelectWord(QStringLiteral("now"));
  FForm->CreateLink(QStringLiteral("ShowGenre"), QString());  // a cancelled picker: nothing
  const QString stored = FForm->Document();
  EXPECT_EQ(stored, QStringLiteral("See the <a href=\"JavaScript: window.external.ShowArtist('Rock \\'n\\' Roll \\\\ "
                                   "100%25');\">band</a> and <a href=\"JavaScript: "
                                   "window.external.ShowAlbumLink('42');\">album</a> now"));
  // The editor's own script links have to survive a reload, although the loader drops other
  // javascript: addresses, as the round-trip test shows with alert(1).
  EXPECT_EQ(Stored(stored), stored);

  // Remove Link takes the selection's link away.
  SelectWord(QStringLiteral("album"));
  FForm->Action("actUnlink")->trigger();
  EXPECT_FALSE(FForm->Document().contains(QLatin1String("ShowAlbumLink")));

  // Bold on a word, then Remove Formatting.
  SelectWord(QStringLiteral("See"));
  FForm->Action("actBold")->trigger();
  EXPECT_TRUE(FForm->Document().startsWith(QLatin1String("<b>See</b> ")));
  // The word is not selected again: the selection made for Bold is still there, and Remove
  // Formatting works on it.
  FForm->Action("actRemoveFormatting")->trigger();
  EXPECT_TRUE(FForm->Document().startsWith(QLatin1String("See ")));
}

TEST_F(MIBEditor, PastingTakesPlainTextAndPasteAsTextReplacesTheWhole)
{
  FForm->LoadDocument(QStringLiteral("<p>old <b>text</b></p>"));
  auto *mime = new QMimeData;
  // Offers the same content as HTML and as plain text, so the result shows which of the two the
  // editor takes. The clipboard owns the object once it is set, so it is not deleted here.
  mime->setHtml(QStringLiteral("<b>rich</b> <a href=\"javascript:x()\">link</a>"));
  mime->setText(QStringLiteral("rich link"));
  QApplication::clipboard()->setMimeData(mime);
  QTextCursor c = FForm->Editor()->textCursor();
  // The end of the document lies right behind the bold word. That the pasted text is expected
  // outside the b tag shows it does not take over the formatting of the character before it.
  c.movePosition(QTextCursor::End);
  FForm->Editor()->setTextCursor(c);
  FForm->Action("actPaste")->trigger();
  EXPECT_EQ(FForm->Document(), QStringLiteral("old <b>text</b>rich link"));

  QApplication::clipboard()->setText(QStringLiteral("all new"));
  FForm->Action("PasteAsTextAction")->trigger();
  EXPECT_EQ(FForm->Document(), QStringLiteral("all new"));
  QApplication::clipboard()->clear();
  FForm->Action("PasteAsTextAction")->trigger();  // nothing on the clipboard: unchanged
  EXPECT_EQ(FForm->Document(), QStringLiteral("all new"));

  // Load...: the file's text, as text, in place of everything.
  const QString file = MakeTempDir(QStringLiteral("mibload")) + QStringLiteral("/review.txt");
  // The text looks like markup and ends in a newline. The expected result has the markup escaped
  // and no break for that last newline.
  WriteAll(file, "<b>not bold</b> & more\n");
  FForm->Action("LoadFromFileAction")->trigger();
  // The action returns with the dialog open, so the dialog can be found by its object name and
  // operated from here.
  auto *dialog = FForm->findChild<QFileDialog *>(QStringLiteral("OpenDialog"));
  ASSERT_NE(dialog, nullptr);
  dialog->selectFile(file);
  // QFileDialog::accept is protected, so it is invoked by name through the meta-object.
  QMetaObject::invokeMethod(dialog, "accept");
  EXPECT_EQ(FForm->Document(), QStringLiteral("&lt;b&gt;not bold&lt;/b&gt; &amp; more"));
}

TEST_F(MIBEditor, TheEditorsOwnMenuReplacesTheContextMenu)
{
  FForm->show();
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), FForm->Editor()->mapToGlobal(QPoint(5, 5)));
  // The event goes to the viewport, because in a scroll area such as a text edit it is the
  // viewport that receives the mouse and context menu events.
  QApplication::sendEvent(FForm->Editor()->viewport(), &event);
  QMenu *menu = FForm->PopupMenu();
  // The menu's appearance is waited for, not assumed right after sendEvent. A menu that blocked in
  // its own loop would keep the test from getting here.
  EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
  QStringList captions;
  for (QAction *a : menu->actions())
    captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(captions, (QStringList{"Bold", "Italic", "Remove Formatting", "Links", "-", "Cut", "Copy", "Paste",
                                   "Paste as Text", "Select All"}));
  QStringList links;
  // Index 3 is the "Links" entry; the caption check above fixes that order, so a new entry before
  // it has to change this index as well.
  for (QAction *a : menu->actions()[3]->menu()->actions())
    links << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(links, (QStringList{"Create Artist link...", "Create Album link...", "Create Genre link...",
                                "Create Year link...", "Create Publisher link...", "-", "Remove Link"}));
  // An open popup would keep grabbing the input, so it is closed before the form goes away.
  menu->hide();
}

TEST(MIBLinkPickers, IncrementalSearchAndPreselection)
{
  // The comparison starts at the first character, ignores case (also for letters such as "ä") and
  // covers only the length both texts share. So "abbaxyz" still matches "Abba", "b" does not, and
  // an empty search matches. An empty entry is the exception: it does not match "x".
  const struct
  {
    const char *Search;
    const char *Entry;
    bool Match;
  } cases[] = {{"ab", "ABBA", true}, {"abbaxyz", "Abba", true}, {"b", "Abba", false}, {"x", "", false},
               {"äb", "ÄBBA", true}, {"", "Abba", true}};
  for (const auto &c : cases)
    EXPECT_EQ(MIBIncrementalMatch(QString::fromUtf8(c.Search), QString::fromUtf8(c.Entry)), c.Match) << c.Search;

  // The optional keeps "never answered" apart from "answered with an empty text".
  std::optional<QString> chosen;
  // The list is one text with a line per entry, and the line break at its end makes no fourth row.
  // The text to preselect is matched without its outer spaces and regardless of case, so "
  // blondie " finds row 1. The QPointer turns null should the form be deleted.
  QPointer<TLinkSelectForm> form = TLinkSelectForm::SelectItem(
      nullptr, QStringLiteral("Abba\r\nBlondie\r\nCream\r\n"), QStringLiteral("  blondie "),
      [&chosen](const QString &AResult) { chosen = AResult; });
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Model()->rowCount(), 3);
  EXPECT_EQ(form->Tree()->currentIndex().row(), 1);
  EXPECT_TRUE(form->OKButton()->isEnabled());
  form->Tree()->keyboardSearch(QStringLiteral("c"));
  EXPECT_EQ(form->Tree()->currentIndex().row(), 2);
  form->OKButton()->click();
  EXPECT_EQ(chosen, QStringLiteral("Cream"));

  chosen.reset();
  // With an empty list there is no row to preselect, so OK stays disabled, and the cancel that
  // follows must not call the callback.
  form = TLinkSelectForm::SelectItem(nullptr, QString(), QStringLiteral("nobody"),
                                     [&chosen](const QString &AResult) { chosen = AResult; });
  EXPECT_FALSE(form->OKButton()->isEnabled());  // nothing to focus
  form->reject();
  EXPECT_FALSE(chosen.has_value());
}

// Runs each test once per database engine, on a database made for that test. Album 42, whose
// artist's name holds quotes and a backslash, is the common starting point.
class MIBReviewEditor : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    // Leaves SetUp when the engine is not available, with the three members still null. TearDown
    // runs even then and has to cope with that.
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    // SQLite gets the schema of the Access kind, MariaDB that of MySQL.
    schema::CreateSchema(*FCon, GetParam() == TTestEngine::Sqlite ? dtAccess : dtMySQL, schema::kCurrentMinor);
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist) VALUES (42, 'Arrival', ?)"),
                  {QStringLiteral("Rock 'n' Roll \\ Band")});
    // This track is what makes album 42 an album with tracks; the album picker's test depends on
    // it.
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Album_ID, artist) VALUES (1, 42, ?)"),
                  {QStringLiteral("Rock 'n' Roll \\ Band")});
    // The requests to OpenToolWindow carry only an argument and a callback, no connection, so the
    // one to use is set globally here.
    TDatabaseCommandHelper::SetMainConnection(FCon.get());
    FData = std::make_unique<TMIBDataOperations>(*FCon);
  }
  void TearDown() override
  {
    SetMessageInterceptor({});
    // The order matters: first the global pointer to the connection is withdrawn, then FData goes,
    // which was built on the connection, then the connection, and last the database it is
    // connected to.
    TDatabaseCommandHelper::SetMainConnection(nullptr);
    FData.reset();
    FCon.reset();
    FDb.reset();
  }
  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
  std::unique_ptr<TMIBDataOperations> FData;
};

TEST_P(MIBReviewEditor, TheToolWindowStoresTheReviewOnOKAndTellsTheCommand)
{
  RegisterMIBEditors();
  // Two rounds, because the first has no review to show and adds the row, while the second finds
  // "first" in the editor and must replace it. The count of 1 after the loop proves that no second
  // row was added.
  for (const char *text : {"first", "second"}) {
    std::optional<bool> finished;
    TToolWindowRequest request;
    request.Argument = 42;
    // The callback writes to a local of this round, so the window has to be finished before the
    // round ends; the click on OK does that.
    request.Finished = [&finished](bool AChanged, const TToolFileList &) { finished = AChanged; };
    ASSERT_TRUE(OpenToolWindow(QStringLiteral("AlbumReviewEditor"), request, QStringLiteral("Edit Album Review...")));
    EXPECT_FALSE(finished.has_value());  // open, without an event loop of its own
    // OpenToolWindow gives back no form, so the dialog is reached as the active modal widget.
    auto *form = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    auto *editor = dynamic_cast<TAlbumReviewHTMLEditForm *>(form);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Document(), QString::fromUtf8(text) == QLatin1String("first") ? QString() : QStringLiteral("first"));
    editor->Editor()->document()->setPlainText(QString::fromUtf8(text));
    editor->OKButton()->click();
    // Comparing the optional with true also fails when the callback was never called.
    EXPECT_EQ(finished, true);
    EXPECT_EQ(FData->GetAlbumReview(42), QString::fromUtf8(text));
    // Lets events queued by the closing window run before the next one opens.
    QApplication::processEvents();
  }
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAlbumReview")).toInt(), 1);

  // Cancel stores nothing.
  std::optional<bool> finished;
  TToolWindowRequest request;
  request.Argument = 42;
  request.Finished = [&finished](bool AChanged, const TToolFileList &) { finished = AChanged; };
  ASSERT_TRUE(OpenToolWindow(QStringLiteral("AlbumReviewEditor"), request, QString()));
  auto *editor = dynamic_cast<TAlbumReviewHTMLEditForm *>(QApplication::activeModalWidget());
  ASSERT_NE(editor, nullptr);
  editor->Editor()->document()->setPlainText(QStringLiteral("thrown away"));
  editor->reject();
  EXPECT_EQ(finished, false);
  EXPECT_EQ(FData->GetAlbumReview(42), QStringLiteral("second"));
  QApplication::processEvents();
  // The registration is global; an empty handler under the same name takes it back for the tests
  // that follow.
  RegisterModelessToolWindow(QStringLiteral("AlbumReviewEditor"), {});
}

TEST_P(MIBReviewEditor, WithoutSavingForAnAlbumNotStoredYet)
{
  std::optional<std::pair<bool, QString>> answer;
  // The id -1 stands for an album without a row, so the names must be passed in. The edited text
  // goes to the callback and not to the database.
  QPointer<TAlbumReviewHTMLEditForm> form = TAlbumReviewHTMLEditForm::EditAlbumReviewNoSave(
      nullptr, *FData, -1, QStringLiteral("New Album"), QStringLiteral("New Artist"),
      [&answer](bool AOK, const QString &AText) { answer = std::pair(AOK, AText); });
  QString artist, album;
  // Mind the order: DownloadNames fills artist first and album second, while EditAlbumReviewNoSave
  // takes album first and artist second. Both are strings, so a mix-up would compile.
  form->DownloadNames(artist, album);
  EXPECT_EQ(std::pair(artist, album), std::pair(QStringLiteral("New Artist"), QStringLiteral("New Album")));
  // A carriage return and line feed count as one break: "a\r\nb" becomes "a<br>b", not two breaks.
  // An empty download, tried next, leaves the text as it was.
  form->TakeDownloadedReview(QStringLiteral("a\r\nb"));
  EXPECT_EQ(form->Document(), QStringLiteral("a<br>b"));
  form->TakeDownloadedReview(QString());
  EXPECT_EQ(form->Document(), QStringLiteral("a<br>b"));
  // The download waits for the album-information plug-ins.
  QStringList messages;
  // Collects the message in place of showing a box, which would wait for a user who isn't there.
  SetMessageInterceptor([&messages](const TMessageRequest &ARequest) {
    messages << ARequest.Text;
    return TMessageAnswer{};
  });
  form->findChild<QAction *>(QStringLiteral("DownloadAlbumInfoAction"))->trigger();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QLatin1String("Download Album Review"))) << messages[0].toStdString();
  // With the plug-ins: the review plug-in is asked for the names given, its two lines shown as one break.
  {
    const QString folder = MakePluginFolder();
    // The plug-in answers with the album and artist it was called with, so the result shows which
    // names were sent and in which order. The carriage return is written as &#13; because an XML
    // parser turns a raw one into a plain line feed; with the newline after it, the editor
    // receives a real CR LF.
    WriteFakePlugin(folder, QStringLiteral("reviews"), QStringLiteral("Reviews"), QStringLiteral("album-review"),
                    QStringLiteral("out('<album-review><framework-version>2</framework-version><status/><text>'\n"
                                   "    '%s by %s&#13;\\nsecond line</text></album-review>' % (args[1], args[2]))"));
    // Replaces only the plug-in controller, so that plug-ins are looked for in the test's folder
    // alone.
    class TReviewPlugins : public TZ9GlobalServiceFactory
    {
    public:
      explicit TReviewPlugins(QString AFolder) : FFolder(std::move(AFolder)) {}
      std::unique_ptr<IPluginController> CreatePluginController(const QString &) override
      {
        return std::make_unique<TPluginController>(QStringList{FFolder}, TempFolder());
      }

    private:
      QString FFolder;
    };
    // The factory is set before InitializePlugins, so that the plug-ins are set up again through
    // it. The guard does the same two steps in the same order to restore the default, however the
    // block is left.
    SetGlobalServiceFactory(std::make_unique<TReviewPlugins>(folder));
    Glo()->InitializePlugins();
    const auto restore = qScopeGuard([] {
      SetGlobalServiceFactory(nullptr);
      Glo()->InitializePlugins();
    });
    form->findChild<QAction *>(QStringLiteral("DownloadAlbumInfoAction"))->trigger();
    // Still the one message from the attempt without plug-ins: this download ran without another.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(form->Document(), QStringLiteral("New Album by New Artist<br>second line"));
    // Puts the earlier text back, so that the answer checked after OK does not depend on the
    // plug-in.
    form->TakeDownloadedReview(QStringLiteral("a\r\nb"));
  }
  form->OKButton()->click();
  EXPECT_EQ(answer, std::pair(true, QStringLiteral("a<br>b")));
  // OK handed the text to the callback only; the table stays empty.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAlbumReview")).toInt(), 0);

  // A stored album: its names come from its row; Cancel answers nothing.
  answer.reset();
  // Written straight through the data object, so the script tag is in the database and has to be
  // stopped when the editor loads it.
  FData->UpdateAlbumReview(42, QStringLiteral("<p>Stored <script>x()</script></p>"), true);
  form = TAlbumReviewHTMLEditForm::EditAlbumReviewNoSave(
      nullptr, *FData, 42, QString(), QString(),
      [&answer](bool AOK, const QString &AText) { answer = std::pair(AOK, AText); });
  form->DownloadNames(artist, album);
  EXPECT_EQ(std::pair(artist, album), std::pair(QStringLiteral("Rock 'n' Roll \\ Band"), QStringLiteral("Arrival")));
  EXPECT_FALSE(form->Document().contains(QLatin1String("<script")));
  form->reject();
  // Cancel does call the callback, with false and an empty text. A caller must look at the flag,
  // as the empty text alone could also mean a cleared review.
  EXPECT_EQ(answer, std::pair(false, QString()));
  QApplication::processEvents();
}

TEST_P(MIBReviewEditor, TheAlbumPickerListsAlbumsWithTracksAndAnswersTheID)
{
  // An album without a row in tblDetail; the single row expected below shows that it is left out.
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist) VALUES (43, 'No Tracks', 'X')"));
  std::optional<QString> chosen;
  QPointer<TLinkAlbumSelectForm> form = TLinkAlbumSelectForm::SelectItem(
      nullptr, *FCon, QStringLiteral("ARRIVAL"), [&chosen](const QString &AResult) { chosen = AResult; });
  ASSERT_EQ(form->Model()->rowCount(), 1);
  EXPECT_EQ(form->Model()->index(0, 1).data().toString(), QStringLiteral("Rock 'n' Roll \\ Band"));
  EXPECT_TRUE(form->OKButton()->isEnabled());
  form->OKButton()->click();
  // The answer is the album's ID as text, the form in which CreateLink takes its target for
  // ShowAlbumLink.
  EXPECT_EQ(chosen, QStringLiteral("42"));
  QApplication::processEvents();
}

// Opens the tool window and gives the dialog it shows.
template <class TForm>
TForm *OpenEditor(const char *AWindow, const QVariant &AArgument, std::optional<bool> &AFinished)
{
  // Returns null both when the window did not open and when the active dialog is of another type.
  // AFinished is held by reference and written when the window closes, so it must outlive the
  // window.
  TToolWindowRequest request;
  request.Argument = AArgument;
  request.Finished = [&AFinished](bool AChanged, const TToolFileList &) { AFinished = AChanged; };
  if (!OpenToolWindow(QLatin1String(AWindow), request, QString()))
    return nullptr;
  return dynamic_cast<TForm *>(QApplication::activeModalWidget());
}

TEST_P(MIBReviewEditor, GenreStyleAndCategoryEditorsStoreNamesAndDescriptions)
{
  RegisterMIBEditors();
  std::optional<bool> finished;
  // A genre known only from the tags gets its row.
  auto *genre = OpenEditor<TGenreHTMLEditForm>("GenreEditor", QStringLiteral("Rock 'n' Roll"), finished);
  ASSERT_NE(genre, nullptr);
  // A genre's name can't be edited here, so its field is hidden; the style and category windows
  // below use the same form with the field shown.
  EXPECT_FALSE(genre->NameEdit()->isVisibleTo(genre));
  const int genreID = FData->GetGenreID(QStringLiteral("Rock 'n' Roll"));
  genre->Editor()->document()->setPlainText(QStringLiteral("Loud"));
  genre->OKButton()->click();
  EXPECT_EQ(finished, true);
  EXPECT_EQ(FData->GetGenreDefinitionForGenre(genreID), QStringLiteral("Loud"));
  QApplication::processEvents();

  const int category = FData->CreateNewCategory(QStringLiteral("Rock"));
  const int style = FData->CreateGenreStyle(category, QStringLiteral("Hard"));
  FData->UpdateGenreStyleDefinition(style, QStringLiteral("<b>old</b>"));
  // Styles and categories go through the same form and are read back by the same two calls,
  // GetStyleNameByID and GetDefinitionForGenreStyle, so one loop covers both. The "&" in "Rock &
  // Pop" must be stored as it is, because a name is plain text, not HTML.
  for (const auto &[window, id, name] : {std::tuple{"GenreStyleEditor", style, "Hard Rock"},
                                         std::tuple{"GenreCategoryEditor", category, "Rock & Pop"}}) {
    SCOPED_TRACE(window);
    finished.reset();
    auto *form = OpenEditor<TGenreHTMLEditForm>(window, id, finished);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->NameEdit()->isVisibleTo(form));
    form->NameEdit()->setText(QString::fromUtf8(name));
    form->Editor()->document()->setPlainText(QStringLiteral("new"));
    form->OKButton()->click();
    EXPECT_EQ(finished, true);
    EXPECT_EQ(FData->GetStyleNameByID(id), QString::fromUtf8(name));
    EXPECT_EQ(FData->GetDefinitionForGenreStyle(id), QStringLiteral("new"));
    QApplication::processEvents();
  }
  // An id without a row opens nothing.
  finished.reset();
  EXPECT_EQ(OpenEditor<TGenreHTMLEditForm>("GenreStyleEditor", 9999, finished), nullptr);
  // Even when no window opens the callback is called, with false, so the caller is not left
  // waiting.
  EXPECT_EQ(finished, false);
  for (const char *name : {"AlbumReviewEditor", "GenreEditor", "GenreStyleEditor", "GenreCategoryEditor", "PublisherEditor"})
    RegisterModelessToolWindow(QLatin1String(name), {});
}

TEST_P(MIBReviewEditor, ThePublisherEditorMakesItsRowAtOnceAndStoresOnOK)
{
  RegisterMIBEditors();
  std::optional<bool> finished;
  auto *form = OpenEditor<TLabelHTMLEditForm>("PublisherEditor", QStringLiteral("Polar"), finished);
  ASSERT_NE(form, nullptr);
  const int id = FData->GetLabelID(QStringLiteral("Polar"));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblLabels")).toInt(), 1);  // before any OK
  // Cancel discards the edits but not the row: the count stays at 1.
  form->reject();
  EXPECT_EQ(finished, false);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblLabels")).toInt(), 1);
  QApplication::processEvents();

  // A picture put on the clipboard enables "Paste"; text does not.
  finished.reset();
  form = OpenEditor<TLabelHTMLEditForm>("PublisherEditor", QStringLiteral("Polar"), finished);
  ASSERT_NE(form, nullptr);
  QAction *paste = form->findChild<QAction *>(QStringLiteral("PasteFromClipboardAction"));
  QApplication::clipboard()->setText(QStringLiteral("text"));
  EXPECT_FALSE(paste->isEnabled());
  // The picture is twice as wide as high, and the stored logo is expected to be 128 x 128. Scaling
  // that only kept the proportions would give 128 x 64 and fail.
  QImage wide(1000, 500, QImage::Format_RGB32);
  wide.fill(QColor(200, 40, 40));
  QApplication::clipboard()->setImage(wide);
  // The clipboard reports its change by a signal, so the action's state is waited for.
  EXPECT_TRUE(QTest::qWaitFor([paste] { return paste->isEnabled(); }));
  paste->trigger();
  QImage logo;
  // The picture is already stored at this point, before OK; only the fields filled in below wait
  // for it.
  ASSERT_TRUE(logo.loadFromData(FData->PublisherPictureBytes(QStringLiteral("Polar")), "JPEG"));
  EXPECT_EQ(logo.size(), QSize(128, 128));
  EXPECT_FALSE(form->PublisherImage()->pixmap().isNull());
  // The pasted picture's file went with the store.
  EXPECT_TRUE(QDir(Glo()->GetTempPath()).entryList({QStringLiteral("mib_logo_*")}, QDir::Files).isEmpty());

  form->URLEdit()->setText(QStringLiteral("https://polar.example/"));
  // Typed into the box's edit field, so the country need not be an entry of its list.
  form->CountryComboBox()->setEditText(QStringLiteral("Sverige"));
  form->Editor()->document()->setPlainText(QStringLiteral("Stockholm's label"));
  form->OKButton()->click();
  EXPECT_EQ(finished, true);
  EXPECT_EQ(FData->GetURLForLabel(id), QStringLiteral("https://polar.example/"));
  EXPECT_EQ(FData->GetCountryForLabel(id), QStringLiteral("Sverige"));
  EXPECT_EQ(FData->GetProfileForLabel(id), QStringLiteral("Stockholm's label"));
  QApplication::processEvents();
  // The clipboard is shared by the whole process, so the picture is not left there for other
  // tests.
  QApplication::clipboard()->clear();
  RegisterModelessToolWindow(QStringLiteral("PublisherEditor"), {});
}

INSTANTIATE_TEST_SUITE_P(Engines, MIBReviewEditor, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

// Manage Genres over two categories with styles and a few genres.
class ManageGenres : public MIBReviewEditor
{
protected:
  void SetUp() override
  {
    MIBReviewEditor::SetUp();
    // A skip in the base class only ends the base's SetUp, so it has to be asked for here; without
    // this return the next line would use a null FData.
    if (IsSkipped())
      return;
    FRock = FData->CreateNewCategory(QStringLiteral("Rock"));
    FJazz = FData->CreateNewCategory(QStringLiteral("Jazz"));
    FHard = FData->CreateGenreStyle(FRock, QStringLiteral("Hard"));
    FBebop = FData->CreateGenreStyle(FJazz, QStringLiteral("Bebop"));
    // GetGenreID is called for its side effect: it makes the row of a genre that has none. Only
    // Swing then gets a style, which leaves Metal and Punk uncategorized.
    for (const char *genre : {"Metal", "Punk", "Swing"})
      FData->GetGenreID(QString::fromUtf8(genre));
    FData->MoveGenreToStyle(FData->GetGenreID(QStringLiteral("Swing")), FBebop);
    // Opened last, when the categories, styles and genres it is to show are in the database.
    FForm = TManageGenresForm::ManageGenres(nullptr, *FData, {});
  }
  void TearDown() override
  {
    // The form works on FData, so it is closed before the base class destroys that. The pointer is
    // null after a skipped SetUp.
    if (FForm)
      FForm->accept();
    QApplication::processEvents();
    MIBReviewEditor::TearDown();
  }
  QStringList RightNames() const
  {
    QStringList names;
    for (int row = 0; row < FForm->RightModel()->rowCount(); ++row)
      names << FForm->RightModel()->index(row, 0).data().toString();
    return names;
  }
  // A drag of that type moved over (and, when accepted, dropped on) the left node.
  bool Drop(const char *AType, const QByteArray &AData, const QModelIndex &ATarget)
  {
    QTreeView *tree = FForm->LeftTree();
    // visualRect gives a usable position only for a row that is in view, so the node is scrolled
    // there first. Tests expand the category before they aim at one of its styles.
    tree->scrollTo(ATarget);
    const QPoint at = tree->visualRect(ATarget).center();
    QMimeData mime;
    mime.setData(QLatin1String(AType), AData);
    // Qt expects a drag to enter a widget before it moves over it, so the events are sent in that
    // order. sendEvent returns after the handling, so the mime data can live on the stack.
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    // A real drag can't be dropped where the move was refused, so no drop is sent then, and false
    // tells the test that the node refused it.
    if (!move.isAccepted())
      return false;
    QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &drop);
    return true;
  }
  QPointer<TManageGenresForm> FForm;
  int FRock = -1, FJazz = -1, FHard = -1, FBebop = -1;
};

TEST_P(ManageGenres, OpensOnUncategorizedAndEnablesTheCommandsOfTheFocusedNode)
{
  EXPECT_EQ(FForm->LeftTree()->currentIndex().data().toString(), QStringLiteral("[Uncategorized]"));
  EXPECT_EQ(RightNames(), (QStringList{"Metal", "Punk"}));
  const char *actions[] = {"GenEditAction", "GenDeleteAction", "GenMoveStyleAction", "GenNewStyleAction",
                           "GenMoveGenresAction", "GenNewCategoryAction"};
  // Writes one digit per action in the order of the array above. "110101" for a category means
  // that edit, delete, new style and new category are enabled, while moving a style and moving
  // genres are not.
  const auto enabled = [&] {
    QString bits;
    for (const char *a : actions)
      bits += FForm->Action(a)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return bits;
  };
  EXPECT_EQ(enabled(), QStringLiteral("000001"));
  FForm->LeftTree()->setCurrentIndex(FForm->FindNode(TGenreNodeKind::Category, FJazz));
  EXPECT_EQ(enabled(), QStringLiteral("110101"));
  EXPECT_EQ(RightNames(), QStringList{"Swing"});  // the genres of all the category's styles
  FForm->LeftTree()->setCurrentIndex(FForm->FindNode(TGenreNodeKind::Style, FHard));
  EXPECT_EQ(enabled(), QStringLiteral("111101"));
  FForm->LeftTree()->setCurrentIndex(FForm->FindNode(TGenreNodeKind::Uncategorized, -1));
  // The focus moves to the right list before a genre is selected, so the commands apply to the
  // genre: "100011" allows edit, move genres and new category, but no longer delete.
  FForm->RightTree()->setFocus();
  FForm->RightTree()->selectionModel()->select(FForm->RightModel()->index(0, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(enabled(), QStringLiteral("100011"));
}

TEST_P(ManageGenres, DropsOfGenresOnStylesAndOfStylesOnCategories)
{
  // The dragged data is the genre's ID as decimal digits; several IDs are joined by commas, as in
  // the drop on the style below.
  const QByteArray metal = QByteArray::number(FData->GetGenreID(QStringLiteral("Metal")));
  const QByteArray punk = QByteArray::number(FData->GetGenreID(QStringLiteral("Punk")));
  // Genres only onto a style.
  EXPECT_FALSE(Drop(kMIBGenresMimeType, metal, FForm->FindNode(TGenreNodeKind::Uncategorized, -1)));
  EXPECT_FALSE(Drop(kMIBGenresMimeType, metal, FForm->FindNode(TGenreNodeKind::Category, FRock)));
  EXPECT_EQ(RightNames(), (QStringList{"Metal", "Punk"}));
  FForm->LeftTree()->expand(FForm->FindNode(TGenreNodeKind::Category, FRock));
  EXPECT_TRUE(Drop(kMIBGenresMimeType, metal + ',' + punk, FForm->FindNode(TGenreNodeKind::Style, FHard)));
  // The left tree still stands on [Uncategorized], so the list empties once both genres have a
  // style.
  EXPECT_EQ(RightNames(), QStringList());
  EXPECT_EQ(FData->StyleGenreRows(FHard).size(), 2u);
  // A style only onto a category: not onto a style, and a category is never dragged.
  FForm->LeftTree()->expand(FForm->FindNode(TGenreNodeKind::Category, FJazz));
  EXPECT_FALSE(Drop(kMIBStyleMimeType, QByteArray::number(FHard), FForm->FindNode(TGenreNodeKind::Style, FBebop)));
  EXPECT_TRUE(Drop(kMIBStyleMimeType, QByteArray::number(FHard), FForm->FindNode(TGenreNodeKind::Category, FJazz)));
  EXPECT_EQ(FData->GetCategoryNameByStyleID(FHard), QStringLiteral("Jazz"));
  // Looked up after the drop, since an index taken earlier need not be valid once the style has
  // moved in the tree.
  const QModelIndex jazz = FForm->FindNode(TGenreNodeKind::Category, FJazz);
  ASSERT_EQ(FForm->LeftModel()->rowCount(jazz), 2);
  EXPECT_EQ(FForm->LeftModel()->index(0, 0, jazz).data().toString(), QStringLiteral("Bebop"));
  EXPECT_EQ(FForm->LeftModel()->index(1, 0, jazz).data().toString(), QStringLiteral("Hard"));
  EXPECT_EQ(FForm->LeftModel()->rowCount(FForm->FindNode(TGenreNodeKind::Category, FRock)), 0);
}

TEST_P(ManageGenres, NewStyleFromAStyleAndDeletingACategory)
{
  // A style is focused, not a category, so the new style has to find its category through it:
  // Bebop belongs to Jazz, and Cool must end up there too.
  FForm->LeftTree()->setCurrentIndex(FForm->FindNode(TGenreNodeKind::Style, FBebop));
  FForm->Action("GenNewStyleAction")->trigger();
  auto *input = FForm->findChild<QInputDialog *>(QStringLiteral("NewStyleInput"));
  ASSERT_NE(input, nullptr);
  input->setTextValue(QStringLiteral("  Cool  "));
  input->accept();
  const int cool = FData->GetGenreStyleID(QStringLiteral("Cool"), FJazz);
  EXPECT_GT(cool, 0);  // in the style's category, trimmed
  EXPECT_EQ(FForm->LeftTree()->currentIndex().data().toString(), QStringLiteral("Cool"));
  QApplication::processEvents();

  // A blank name makes nothing.
  FForm->Action("GenNewCategoryAction")->trigger();
  input = FForm->findChild<QInputDialog *>(QStringLiteral("NewCategoryInput"));
  ASSERT_NE(input, nullptr);
  input->setTextValue(QStringLiteral("   "));
  input->accept();
  // Still the two categories from SetUp, Rock and Jazz.
  EXPECT_EQ(FData->GenreCategoryRows().size(), 2u);
  QApplication::processEvents();

  int answer = mrNo;
  // The answer is captured by reference, so setting it to mrYes below changes the reply without
  // installing a new interceptor.
  SetMessageInterceptor([&answer](const TMessageRequest &) { return TMessageAnswer{answer, false}; });
  FForm->LeftTree()->setCurrentIndex(FForm->FindNode(TGenreNodeKind::Category, FJazz));
  FForm->Action("GenDeleteAction")->trigger();
  EXPECT_EQ(FData->GenreCategoryRows().size(), 2u);  // No changes nothing
  answer = mrYes;
  // Jazz is still the focused node after the No, so the command can be repeated without selecting
  // it again.
  FForm->Action("GenDeleteAction")->trigger();
  EXPECT_EQ(FData->GenreCategoryRows(), (std::vector<TMIBNamedRow>{{FRock, QStringLiteral("Rock")}}));
  EXPECT_TRUE(FData->GenreStyleRows(FJazz).empty());
  // Deleting a category removes its styles but not the genres in them. The right list now shows
  // the uncategorized genres, not those of the deleted node.
  EXPECT_EQ(RightNames(), (QStringList{"Metal", "Punk", "Swing"}));  // Swing is uncategorized again
}

// ManageGenres is a test suite of its own to GoogleTest, so it needs its own list of engines
// although it derives from MIBReviewEditor.
INSTANTIATE_TEST_SUITE_P(Engines, ManageGenres, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test

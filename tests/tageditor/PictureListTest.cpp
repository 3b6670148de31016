// The attached-pictures field and the picture dialog: thumbnails and sizes against ImageMagick's own reading,
// tiny and oversized pictures refused, the duplicate rule, Clear and Delete against checked pictures, the
// dialog's OK rules (M4A mode, duplicate descriptions, a changed picture keeping its own), and drops.
#include "tageditor/APICEditForm.h"
#include "tageditor/controls/QWJPictureList.h"

#include "common/TestSupport.h"
#include "foundation/UserFolders.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// A picture of that size made by ImageMagick.
QString MakePicture(const QString &AFolder, const QString &AName, int AWidth, int AHeight)
{
  // The extension in the name decides the format ImageMagick writes. The check is an EXPECT
  // because ASSERT cannot be used in a function that returns a value, so the path is returned even
  // after a failure.
  const QString file = AFolder + QLatin1Char('/') + AName;
  EXPECT_EQ(RunProgram(QStringLiteral("convert"),
                       {QStringLiteral("-size"), QStringLiteral("%1x%2").arg(AWidth).arg(AHeight),
                        QStringLiteral("gradient:red-blue"), file}),
            0);
  return file;
}

QSize IdentifiedSize(const QString &AFile)
{
  // Output such as "640 480" is split into the two sides. A failed run or any other shape gives an
  // invalid size, which equals no real picture's size.
  QByteArray out;
  if (RunProgram(QStringLiteral("identify"), {QStringLiteral("-ping"), QStringLiteral("-format"), QStringLiteral("%w %h"), AFile}, &out) != 0)
    return QSize();
  const QList<QByteArray> parts = out.trimmed().split(' ');
  return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

TAPICEditForm *OpenPictureDialogOf(QWidget &AOwner)
{
  // A closed dialog is still found until it is actually deleted, so callers wait for null before
  // they open the next one.
  const QList<TAPICEditForm *> open = AOwner.findChildren<TAPICEditForm *>();
  return open.isEmpty() ? nullptr : open.constLast();
}

} // namespace

TEST(PictureList, ThumbnailsSizesAndRefusals)
{
  if (!HaveProgram(QStringLiteral("convert")) || !HaveProgram(QStringLiteral("identify")))
    GTEST_SKIP() << "no ImageMagick";
  const QString dir = MakeTempDir(QStringLiteral("pictures"));
  struct Case
  {
    const char *Name;
    int Width, Height;
    QSize Thumbnail;  // empty: refused
  };
  // Thumbnails fit a 64 pixel square and keep their proportions: 640 x 480 shrinks tenfold to 64 x
  // 48, and 100 x 333 gives 100 * 64 / 333, about 19 wide. A picture that already fits is not
  // enlarged. 4 x 4 is refused but 4 x 5 is taken, so one side of 4 is not enough for a refusal.
  for (const Case &c : {Case{"wide.jpg", 640, 480, QSize(64, 48)}, Case{"tall.png", 100, 333, QSize(19, 64)},
                        Case{"small.png", 64, 20, QSize(64, 20)}, Case{"tiny.png", 3, 3, QSize()},
                        Case{"four.bmp", 4, 4, QSize()}, Case{"thin.png", 4, 5, QSize(4, 5)}}) {
    SCOPED_TRACE(c.Name);
    const QString file = MakePicture(dir, QString::fromLatin1(c.Name), c.Width, c.Height);
    const std::optional<TLoadedPicture> loaded = LoadPictureThumbnail(file);
    // A default QSize is invalid, so isValid() tells the expected refusals from the expected
    // thumbnails.
    ASSERT_EQ(loaded.has_value(), c.Thumbnail.isValid());
    if (loaded) {
      // The stored dimensions are those of the whole picture, not of the thumbnail.
      EXPECT_EQ(loaded->Dimensions, IdentifiedSize(file));
      EXPECT_EQ(loaded->Thumbnail.size(), c.Thumbnail);
    }
  }
  // A header announcing 16,000 x 16,000 pixels is refused before anything is decoded.
  const QString huge = dir + QStringLiteral("/huge.png");
  // Written by hand so the file stays tiny: the chunks have correct checksums, but the image data
  // is only 64 zero bytes. Decoded at three bytes a pixel, the announced size would take
  // 768,000,000 bytes.
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"),
                        QStringLiteral("import struct,zlib,sys\n"
                                       "def c(t,d): return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d))\n"
                                       "open(sys.argv[1],'wb').write(b'\\x89PNG\\r\\n\\x1a\\n'+c(b'IHDR',struct.pack('>IIBBBBB',16000,16000,8,2,0,0,0))"
                                       "+c(b'IDAT',zlib.compress(b'\\0'*64))+c(b'IEND',b''))"),
                        huge}),
            0);
  // Shows that the header itself is readable, so the refusal below is not just a file nobody can
  // parse.
  EXPECT_EQ(IdentifiedSize(huge), QSize(16000, 16000));
  EXPECT_FALSE(LoadPictureThumbnail(huge).has_value());
  EXPECT_FALSE(LoadPictureThumbnail(dir + QStringLiteral("/missing.png")).has_value());

  QWidget owner;
  // Declared after its owner, so it is destroyed first and detaches itself; in the reverse order
  // the owner would try to delete an object on the stack.
  TQWJPictureList list(&owner);
  // Checks the model's consistency whenever it changes during the test. In this mode a violation
  // is logged as a warning and does not fail the test by itself.
  QAbstractItemModelTester tester(list.Model(), QAbstractItemModelTester::FailureReportingMode::Warning);
  list.SetcEnabled(true);
  EXPECT_TRUE(list.AddItem(QStringLiteral("Cover"), dir + QStringLiteral("/wide.jpg"), 3));
  // The same type and description in other letters: nothing; another type: added; a tiny picture: refused.
  EXPECT_FALSE(list.AddItem(QStringLiteral("COVER"), dir + QStringLiteral("/tall.png"), 3));
  EXPECT_TRUE(list.AddItem(QStringLiteral("Cover"), dir + QStringLiteral("/tall.png"), 4));
  EXPECT_FALSE(list.AddItem(QStringLiteral("Tiny"), dir + QStringLiteral("/tiny.png"), 0));
  ASSERT_EQ(list.Model()->rowCount(), 2);
  EXPECT_EQ(list.Model()->Items()[0].Dimensions, QSize(640, 480));
  const QString shown = list.Model()->index(0, 2).data().toString();
  EXPECT_TRUE(shown.contains(QLatin1String("640 x 480"))) << shown.toStdString();
  // The thumbnail in this row is only 48 high, so the row height does not follow the single
  // picture; it leaves room for the full 64.
  EXPECT_EQ(list.List()->sizeHintForRow(0), 68);
  // Makes the present rows the unchanged state, against which State() is false until something
  // differs.
  list.SetDefault();
  EXPECT_FALSE(list.State());
  // The content is the file paths in row order, each closed by CR LF, including the last.
  EXPECT_EQ(list.Content(), dir + QStringLiteral("/wide.jpg\r\n") + dir + QStringLiteral("/tall.png\r\n"));

  // Delete with a checked focused picture does nothing; Clear keeps the checked ones, all of them when locked.
  list.Model()->setData(list.Model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
  // Gives the Delete key a focused row to act on; without one, the unchanged count would prove
  // nothing about the check mark.
  list.SelectFirst();
  QTest::keyClick(list.List(), Qt::Key_Delete);
  EXPECT_EQ(list.Model()->rowCount(), 2);
  // While locked, Clear spares the unchecked second row too, and the list shows the locked colour.
  list.SetLocked(true);
  list.Clear();
  EXPECT_EQ(list.Model()->rowCount(), 2);
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(list.List()), TQWJFieldPanel::FieldColour(TFieldColour::Locked));
  list.SetLocked(false);
  // Unlocked, Clear removes the one unchecked row. The list then differs from the state kept by
  // SetDefault, so State() turns true and the changed colour appears.
  list.Clear();
  ASSERT_EQ(list.Model()->rowCount(), 1);
  EXPECT_EQ(list.Model()->Items()[0].Description, QStringLiteral("Cover"));
  EXPECT_TRUE(list.State());
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(list.List()), TQWJFieldPanel::FieldColour(TFieldColour::Changed));
}

TEST(PictureList, TheDialogsOKRulesAndWhatItAdds)
{
  if (!HaveProgram(QStringLiteral("convert")))
    GTEST_SKIP() << "no ImageMagick";
  const QString dir = MakeTempDir(QStringLiteral("apic"));
  const QString front = MakePicture(dir, QStringLiteral("front.png"), 200, 200);
  const QString back = MakePicture(dir, QStringLiteral("back.jpg"), 300, 100);
  const QString tiny = MakePicture(dir, QStringLiteral("tiny.png"), 2, 2);
  QWidget owner;
  struct Case
  {
    const char *Name;
    bool Modifying, M4A;
    const char *Original, *Typed;
    QString File;
    bool OK;
  };
  // The descriptions already in use, one per line; the dialog compares against them without regard
  // to case.
  const QString existing = QStringLiteral("Cover\nBooklet\n");
  // "COVER" is accepted when changing "Cover" because a picture does not collide with its own
  // description, while "booklet" belongs to another one. In M4A mode the taken "Cover" passes,
  // since descriptions do not count there, but a file is still needed.
  for (const Case &c : {Case{"new, free description", false, false, "", "Back", front, true},
                        Case{"new, taken description", false, false, "", "cover", front, false},
                        Case{"changed, keeps its own", true, false, "Cover", "COVER", front, true},
                        Case{"changed, takes another's", true, false, "Cover", "booklet", front, false},
                        Case{"no such file", false, false, "", "Back", dir + QStringLiteral("/none.png"), false},
                        Case{"M4A, any description", false, true, "", "Cover", front, true},
                        Case{"M4A, no file", false, true, "", "", QString(), false}}) {
    SCOPED_TRACE(c.Name);
    QPointer<TAPICEditForm> form = TAPICEditForm::ModifyPicture(&owner, c.Modifying, existing, 3, QString(),
                                                               QString::fromLatin1(c.Original), c.M4A, nullptr);
    // setText also works on a disabled field, so the M4A cases can be filled in the same way.
    form->DescriptionEdit()->setText(QString::fromLatin1(c.Typed));
    form->PictureEdit()->setText(c.File);
    EXPECT_EQ(form->OKButton()->isEnabled(), c.OK);
    EXPECT_EQ(form->PictureTypeComboBox()->isEnabled(), !c.M4A);
    EXPECT_EQ(form->DescriptionEdit()->isEnabled(), !c.M4A);
    form->reject();
    // The form deletes itself after closing, through the event loop; the QPointer turns null once
    // that has happened.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }));
  }

  // Allocated on the heap because the owner deletes it, unlike the list on the stack in the test
  // above.
  auto *list = new TQWJPictureList(&owner);
  list->SetcEnabled(true);
  // Insert opens the dialog for a front cover; OK adds the picture.
  QTest::keyClick(list->List(), Qt::Key_Insert);
  TAPICEditForm *form = OpenPictureDialogOf(owner);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->PictureTypeComboBox()->currentIndex(), 3);
  form->DescriptionEdit()->setText(QStringLiteral("Front"));
  form->PictureEdit()->setText(front);
  QTest::mouseClick(form->OKButton(), Qt::LeftButton);
  ASSERT_EQ(list->Model()->rowCount(), 1);
  EXPECT_EQ(list->Model()->Items()[0].PictureType, 3);
  // The closed dialog has to be gone first, or the next search could find it in place of the new
  // one.
  EXPECT_TRUE(QTest::qWaitFor([&] { return OpenPictureDialogOf(owner) == nullptr; }));
  // Changing it to a file that does not load as a picture keeps the row as it was.
  list->SelectFirst();
  list->EditSelectedPicture();
  form = OpenPictureDialogOf(owner);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->PictureEdit()->text(), front);
  // The file exists, so OK accepts it, and the 2 x 2 picture is refused only when the list tries
  // to load it. The wait for the dialog to go shows that the click was taken.
  form->PictureEdit()->setText(tiny);
  form->DescriptionEdit()->setText(QStringLiteral("Small"));
  QTest::mouseClick(form->OKButton(), Qt::LeftButton);
  EXPECT_EQ(list->Model()->Items()[0].Filename, front);
  EXPECT_TRUE(QTest::qWaitFor([&] { return OpenPictureDialogOf(owner) == nullptr; }));
  list->EditSelectedPicture();
  form = OpenPictureDialogOf(owner);
  ASSERT_NE(form, nullptr);
  // A picture that loads replaces the row in place: file, type and dimensions change together.
  form->PictureEdit()->setText(back);
  form->PictureTypeComboBox()->setCurrentIndex(4);
  QTest::mouseClick(form->OKButton(), Qt::LeftButton);
  EXPECT_EQ(list->Model()->Items()[0].Filename, back);
  EXPECT_EQ(list->Model()->Items()[0].PictureType, 4);
  EXPECT_EQ(list->Model()->Items()[0].Dimensions, QSize(300, 100));

  // Dropped files keep their name as description, type 0; dropped picture data goes to a new private file.
  QMimeData files;
  // Two files are dropped but only one row is added, as the tiny one is refused. The description
  // is the file name without its extension, and type 0 keeps it from clashing with the row of type
  // 4.
  files.setUrls({QUrl::fromLocalFile(front), QUrl::fromLocalFile(tiny)});
  list->DropMime(&files);
  ASSERT_EQ(list->Model()->rowCount(), 2);
  EXPECT_EQ(list->Model()->Items()[1].Description, QStringLiteral("front"));
  EXPECT_EQ(list->Model()->Items()[1].PictureType, 0);
  QMimeData data;
  QImage image(120, 90, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  data.setImageData(image);
  // Only the extension of this text shows in the result, in small letters: "Cover.JPG" gives a
  // file ending in ".jpg". The folder it names is not used; the file goes below the temporary
  // folder.
  data.setText(QStringLiteral("/somewhere/Cover.JPG"));
  list->DropMime(&data);
  ASSERT_EQ(list->Model()->rowCount(), 3);
  const QString saved = list->Model()->Items()[2].Filename;
  EXPECT_TRUE(saved.startsWith(TempFolder())) << saved.toStdString();
  EXPECT_TRUE(saved.endsWith(QLatin1String(".jpg")));
  EXPECT_EQ(list->Model()->Items()[2].Dimensions, QSize(120, 90));
  // The drop created a real file, which the test has to remove itself.
  QFile::remove(saved);
}

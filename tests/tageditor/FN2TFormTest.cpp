// The filename-to-tag window over files whose names say more than their tags: every row takes the values of the
// template that fits its name once the rows are read; "OK" writes each row into its file (read back by mutagen),
// and in the spreadsheet's run a grid-data file holding the rows instead. Cancel writes nothing.
#include "tageditor/fn2t/FN2TForm.h"
#include "common/GlobalLibraryModules.h"

#include "ToneFixtures.h"
#include "common/TestSupport.h"
#include "services/fn2t/FN2TParsers.h"
#include "viewkit/grid/FieldEditorTemplateManager.h"
#include "tageditor/fn2t/FN2TCommand.h"
#include "viewkit/grid/DataEnterFrame.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

namespace tavrin::test {
namespace {

// "Artist - Title.ext": the one template this parser knows.
class TSplitNameParsers : public TFN2TParsers
{
public:
  bool ParseFilename(const QString &AFilename, QStringList &AValues, QString &ATemplate) override
  {
    const QStringList parts = QFileInfo(AFilename).completeBaseName().split(QStringLiteral(" - "));
    if (parts.size() != 2)
      return false;
    AValues = QStringList(42, QString());
    AValues[0] = parts[0];
    AValues[2] = parts[1];
    ATemplate = QStringLiteral("%artist% - %title%");
    return true;
  }
  bool ParseFilenameByTemplate(const QString &AFilename, const QString &, QStringList &AValues) override
  {
    QString unused;
    return ParseFilename(AFilename, AValues, unused);
  }
};

class FN2TWindow : public ::testing::Test
{
protected:
  void SetUp() override
  {
    for (const char *tool : {"sox", "lame"})
      if (!HaveProgram(QLatin1String(tool)))
        GTEST_SKIP() << tool << " missing";
    FDir = MakeTempDir(QStringLiteral("fn2twindow"));
    QByteArray err;
    ASSERT_TRUE(MakeTaggedTones(FDir, {QStringLiteral("Zed - Long Road.mp3"), QStringLiteral("untitled.mp3")},
                                R"(
from mutagen.id3 import ID3, TIT2, TPE1
for name in ('Zed - Long Road.mp3', 'untitled.mp3'):
    t = ID3()
    t.add(TIT2(encoding=3, text='Track 01'))
    t.add(TPE1(encoding=3, text='Unknown'))
    t.save(path(name))
)",
                                err))
        << err.toStdString();
  }
  std::unique_ptr<TFN2TForm> Open(bool AEmbedded)
  {
    auto form = std::make_unique<TFN2TForm>(nullptr, TFN2TServices{});
    form->Grid()->SetParsers(std::make_unique<TSplitNameParsers>());
    form->SetEmbedded(AEmbedded);
    form->AddFileCallback(FDir + QStringLiteral("/Zed - Long Road.mp3"), 1);
    form->AddFileCallback(FDir + QStringLiteral("/untitled.mp3"), 2);
    QSignalSpy loaded(form.get(), &TFN2TForm::RowsLoaded);
    EXPECT_TRUE(form->Initialize());
    EXPECT_TRUE(loaded.wait(20000));
    return form;
  }
  static QString Cell(TFN2TForm &AForm, const char *AKey, int ARow)
  {
    return AForm.Grid()->Model().GetContent(QString::fromLatin1(AKey), ARow);
  }
  QString FDir;
};

TEST_F(FN2TWindow, RowsTakeTheirNamesValuesAndOKWritesTheFiles)
{
  auto form = Open(false);
  // The row whose name fits takes its values; the other keeps what its tags say.
  EXPECT_EQ(Cell(*form, "cn_artist", 0), QStringLiteral("Zed"));
  EXPECT_EQ(Cell(*form, "cn_title", 0), QStringLiteral("Long Road"));
  EXPECT_EQ(Cell(*form, "cn_title", 1), QStringLiteral("Track 01"));
  EXPECT_NE(form->FilenameEdit()->text(), QString());
  QSignalSpy saved(form.get(), &TFN2TForm::Saved);
  form->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
  ASSERT_TRUE(saved.count() == 1 || saved.wait(20000));
  EXPECT_TRUE(form->Error().isEmpty()) << form->Error().toStdString();
  // The file itself has the row's values, written directly: no cache is left for it.
  const QString file = form->FileList().GetFilename(0);
  EXPECT_FALSE(QFileInfo::exists(form->FileList().GetID3v2CacheFilename(0)));
  QByteArray out, err;
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"),
                        QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                                       "print(t['TPE1'].text[0] + '|' + t['TIT2'].text[0])"),
                        file},
                       &out, &err),
            0)
      << err.toStdString();
  EXPECT_EQ(QString::fromUtf8(out).trimmed(), QStringLiteral("Zed|Long Road"));
}

TEST_F(FN2TWindow, SpreadsheetRunHandsBackTheRowsAsGridDataAndCancelNothing)
{
  auto form = Open(true);
  form->ApplyChanges();
  ASSERT_FALSE(form->GridDataFile().isEmpty());
  std::vector<TEditNode> rows;
  TFieldEditorTemplateManager::LoadTreeDataFromFile(form->GridDataFile(), form->Grid()->Model().Columns(), rows, true,
                                                    true);
  ASSERT_EQ(rows.size(), 2u);
  TDataEnterModel check;
  check.SetColumns(form->Grid()->Model().Columns());
  check.SetRows(rows);
  EXPECT_EQ(check.GetContent(u"cn_title", 0), QStringLiteral("Long Road"));
  EXPECT_FALSE(QFileInfo::exists(form->FileList().GetID3v2CacheFilename(0)));
  QFile::remove(form->GridDataFile());

  // Cancel: no data file, no cache.
  bool told = false;
  QString answer = QStringLiteral("unset");
  TToolFileList files;
  files.AddFile(FDir + QStringLiteral("/Zed - Long Road.mp3"), 1, true);
  TFN2TForm *run = TFN2TForm::FN2TTEsm(files, nullptr, TFN2TServices{}, [&](const QString &AFile) {
    told = true;
    answer = AFile;
  });
  QPointer<TFN2TForm> alive(run);
  EXPECT_FALSE(run->BottomBar()->isVisibleTo(run));
  run->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return told; }, 20000));
  EXPECT_TRUE(answer.isEmpty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 20000));
}

// The command's window stays open after the command returned: the opening view hears only once it has closed,
// and a cancelled window changed nothing.
TEST_F(FN2TWindow, TheCommandTellsTheOpeningViewOnlyOnceTheWindowClosed)
{
  QPointer<TFN2TForm> shown;
  SetFileNameToTagOpened([&](TFN2TForm &AForm) { shown = &AForm; });
  TToolFileList files;
  files.AddFile(FDir + QStringLiteral("/Zed - Long Road.mp3"), 1, true);
  QStringList heard;
  ASSERT_TRUE(InvokeFileNameToTag(files, nullptr, test::GlobalLibraryModules(), [&](bool AChanged, const TToolFileList &) {
    heard << (AChanged ? QStringLiteral("changed") : QStringLiteral("unchanged"));
  }));
  SetFileNameToTagOpened({});
  ASSERT_FALSE(shown.isNull());
  EXPECT_TRUE(heard.isEmpty());
  static_cast<QDialog *>(shown.data())->reject();
  EXPECT_EQ(heard, QStringList{QStringLiteral("unchanged")});
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, 20000));
}

} // namespace
} // namespace tavrin::test

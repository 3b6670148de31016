// The plug-in pages of the options dialog over a plug-in host that the test provides: the download types' plug-ins
// with their checks, the selection stored when a type is left and on OK, Configure, the installed plug-ins; and
// both pages empty without a host.
#include "shell/options/SettingsForm.h"

#include "OptionsTestSupport.h"
#include "ShellFixture.h"
#include "core/global/Z9GlobalServices.h"

#include <QComboBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The settings holding each download type's selected plug-ins, in the types' order.
const char *const kPluginSelectionSettings[] = {
    "SelectedMassAlbumDownloadPlugins",  "SelectedMassArtistInfoDownloadPlugins",  "SelectedMassArtistDownloadPlugins",
    "SelectedLyricsDownloadPlugins",     "SelectedTrackInfoDownloadPlugins",       "SelectedTrackInfoAudioCDDownloadPlugins",
    "SelectedAlbumReviewDownloadPlugins", "SelectedArtistMBIDDownloadPlugins"};

QString StoredSelection(int AType)
{
  return Glo()->Reg()->ReadSetting(*TRegTavrin::FindSetting(QString::fromLatin1(kPluginSelectionSettings[AType]))).toString();
}

void StoreSelection(int AType, const QString &ANames)
{
  Glo()->Reg()->WriteSetting(*TRegTavrin::FindSetting(QString::fromLatin1(kPluginSelectionSettings[AType])), ANames);
}

struct FakePlugin
{
  QString Name, Version;
  int InternalType;
  QList<int> Supports;
  bool Configurable;
};

// A host answering from a fixed list, the selected plug-ins from the settings as the program's host does.
class FakePluginController : public IPluginController
{
public:
  QList<FakePlugin> Plugins;
  int Reads = 0;
  QList<int> Configured;

  void EnsurePlugins() override { ++Reads; }
  QStringList GetAllPluginsSupporting(int AType) override
  {
    QStringList names;
    for (const FakePlugin &p : Plugins)
      if (p.Supports.contains(AType))
        names << p.Name;
    return names;
  }
  QStringList GetSelectedPluginsAsText(int AType) override
  {
    const QStringList stored = StoredSelection(AType).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return stored.isEmpty() ? GetAllPluginsSupporting(AType) : stored;
  }
  int GetPluginIndexByName(const QString &AName) override
  {
    for (int i = 0; i < Plugins.size(); ++i)
      if (Plugins[i].Name.contains(AName, Qt::CaseInsensitive))
        return i;
    return -1;
  }
  int CachedCount() override { return int(Plugins.size()); }
  int GetPluginType(int AIndex) override { return Plugins[AIndex].InternalType; }
  QString GetPluginCaption(int AIndex) override
  {
    return QStringLiteral("%1 (%2)").arg(Plugins[AIndex].Name, Plugins[AIndex].Version);
  }
  QString GetPluginSupportString(int AIndex) override
  {
    QStringList s;
    for (int t : Plugins[AIndex].Supports)
      s << QString::number(t);
    return s.join(QLatin1String(", "));
  }
  bool CanConfigure(int AIndex) override { return Plugins[AIndex].Configurable; }
  void Configure(int AIndex) override { Configured << AIndex; }
};

class OptionsPluginHostFactory : public TZ9GlobalServiceFactory
{
public:
  FakePluginController **Made;
  explicit OptionsPluginHostFactory(FakePluginController **AMade) : Made(AMade) {}
  std::unique_ptr<IPluginController> CreatePluginController(const QString &) override
  {
    auto c = std::make_unique<FakePluginController>();
    c->Plugins = {{QStringLiteral("Amazon Covers"), QStringLiteral("1.0"), 0, {0, 3}, false},
                  {QStringLiteral("Bolt Lyrics"), QStringLiteral("2.1"), 0, {3}, false},
                  {QStringLiteral("Cover Search"), QStringLiteral("0.9"), 1, {0}, false},
                  {QStringLiteral("Deep Lyrics"), QStringLiteral("3.0"), 0, {3}, true}};
    *Made = c.get();
    return c;
  }
};

class OptionsPlugins : public ShellTest
{
protected:
  void TearDown() override
  {
    SetGlobalServiceFactory(nullptr);
    Glo()->InitializePlugins();
    ShellTest::TearDown();
  }
  // The host the program would make at start-up.
  void InstallHost()
  {
    SetGlobalServiceFactory(std::make_unique<OptionsPluginHostFactory>(&FHost));
    Glo()->InitializePlugins();
    ASSERT_TRUE(FHost);
  }
  static TSettingsForm *Opened(TSettingsForm *AForm) { return ShownOptions(AForm); }
  static void Close(TSettingsForm *AForm, bool AOk) { CloseOptions(AForm, AOk); }
  static QList<QPair<QString, bool>> Rows(TSettingsForm *f)
  {
    QList<QPair<QString, bool>> rows;
    auto *model = qobject_cast<QStandardItemModel *>(f->findChild<QTreeView *>(QStringLiteral("PluginsVST"))->model());
    for (int r = 0; r < model->rowCount(); ++r)
      rows << qMakePair(model->item(r)->text(), model->item(r)->checkState() == Qt::Checked);
    return rows;
  }

  FakePluginController *FHost = nullptr;
};

using Row = QPair<QString, bool>;

} // namespace

TEST_F(OptionsPlugins, WithoutAHostBothPagesStayEmptyAndNoSelectionIsStored)
{
  StoreSelection(0, QStringLiteral("Somewhere;"));
  TSettingsForm *f = Opened(TSettingsForm::ShowPluginOptions(3));
  EXPECT_EQ(f->ActivePage(), 16);
  EXPECT_EQ(f->PluginType(), -1);
  EXPECT_TRUE(Rows(f).isEmpty());
  f->findChild<QComboBox *>(QStringLiteral("DownloadTypeComboBox"))->setCurrentIndex(2);
  EXPECT_EQ(f->PluginType(), -1);
  f->GotoPage(33);
  EXPECT_EQ(f->findChild<QTreeView *>(QStringLiteral("InstPluginsVST"))->model()->rowCount(), 0);
  Close(f, true);
  EXPECT_EQ(StoredSelection(0), QStringLiteral("Somewhere;"));
  EXPECT_EQ(StoredSelection(3), QString());
}

TEST_F(OptionsPlugins, ATypeShowsItsPluginsCheckedAsSelectedAndTheTypeLeftIsStoredAsShown)
{
  InstallHost();
  StoreSelection(3, QStringLiteral("bolt lyrics;"));
  // Lyrics through the type change: the album pictures' checks, all supported plug-ins as none were stored,
  // are stored on leaving them, and stay stored after Cancel.
  TSettingsForm *f = Opened(TSettingsForm::ShowPluginOptions(3));
  EXPECT_EQ(f->ActivePage(), 16);
  EXPECT_EQ(f->PluginType(), 3);
  EXPECT_EQ(f->findChild<QComboBox *>(QStringLiteral("DownloadTypeComboBox"))->currentIndex(), 3);
  EXPECT_EQ(f->findChild<QComboBox *>(QStringLiteral("DownloadTypeComboBox"))->count(), 8);
  EXPECT_EQ(Rows(f), (QList<Row>{{"Amazon Covers", false}, {"Bolt Lyrics", true}, {"Deep Lyrics", false}}));
  Close(f, false);
  EXPECT_EQ(StoredSelection(0), QStringLiteral("Amazon Covers;Cover Search;"));
  EXPECT_EQ(StoredSelection(3), QStringLiteral("bolt lyrics;")); // the type shown is stored on OK only

  // Every plug-in of a type unchecked stores an empty selection when the type is left: the host then counts all
  // as selected, and the next opening shows them all checked.
  f = Opened(TSettingsForm::ShowSettings(16));
  EXPECT_EQ(f->PluginType(), 0);
  f->SetPluginChecked(0, false);
  auto *view = f->findChild<QTreeView *>(QStringLiteral("PluginsVST"));
  qobject_cast<QStandardItemModel *>(view->model())->item(1)->setCheckState(Qt::Unchecked); // as a click does
  EXPECT_EQ(f->Plugins(), (QList<Row>{{"Amazon Covers", false}, {"Cover Search", false}}));
  f->findChild<QComboBox *>(QStringLiteral("DownloadTypeComboBox"))->setCurrentIndex(3);
  EXPECT_EQ(StoredSelection(0), QString());
  f->SetPluginChecked(2, true);
  Close(f, true);
  EXPECT_EQ(StoredSelection(3), QStringLiteral("Bolt Lyrics;Deep Lyrics;"));
  f = Opened(TSettingsForm::ShowSettings(16));
  EXPECT_EQ(Rows(f), (QList<Row>{{"Amazon Covers", true}, {"Cover Search", true}}));
  Close(f, false);
}

TEST_F(OptionsPlugins, AnUnvisitedPageStoresWhatAnUntouchedOneDoes)
{
  InstallHost();
  StoreSelection(0, QStringLiteral("COVER search;Gone;"));
  Close(Opened(TSettingsForm::ShowSettings(0)), true);
  const QString unvisited = StoredSelection(0);
  EXPECT_EQ(unvisited, QStringLiteral("Cover Search;")); // the plug-ins shown checked, in their own spelling
  StoreSelection(0, QStringLiteral("COVER search;Gone;"));
  Close(Opened(TSettingsForm::ShowSettings(16)), true);
  EXPECT_EQ(StoredSelection(0), unvisited);
}

TEST_F(OptionsPlugins, ConfigureFollowsTheFocusedPluginAndInstalledPluginsAreTheDownloadOnes)
{
  InstallHost();
  TSettingsForm *f = Opened(TSettingsForm::ShowPluginOptions(3));
  auto *view = f->findChild<QTreeView *>(QStringLiteral("PluginsVST"));
  auto *configure = f->findChild<QPushButton *>(QStringLiteral("Button2"));
  ASSERT_TRUE(view && configure);
  EXPECT_FALSE(configure->isEnabled());
  view->setCurrentIndex(view->model()->index(2, 0)); // Deep Lyrics can be configured
  EXPECT_TRUE(configure->isEnabled());
  configure->click();
  EXPECT_EQ(FHost->Configured, QList<int>{3});
  view->setCurrentIndex(view->model()->index(0, 0)); // Amazon Covers cannot
  EXPECT_FALSE(configure->isEnabled());
  // Another type refills the list: nothing is focused, nothing to configure.
  view->setCurrentIndex(view->model()->index(2, 0));
  f->findChild<QComboBox *>(QStringLiteral("DownloadTypeComboBox"))->setCurrentIndex(0);
  EXPECT_FALSE(configure->isEnabled());

  f->GotoPage(33);
  QAbstractItemModel *installed = f->findChild<QTreeView *>(QStringLiteral("InstPluginsVST"))->model();
  ASSERT_EQ(installed->rowCount(), 3); // "Cover Search" is no download plug-in
  EXPECT_EQ(installed->index(0, 0).data().toString(), QStringLiteral("Amazon Covers (1.0)"));
  EXPECT_EQ(installed->index(0, 1).data().toString(), QStringLiteral("0, 3"));
  EXPECT_EQ(installed->index(2, 0).data().toString(), QStringLiteral("Deep Lyrics (3.0)"));
  EXPECT_EQ(installed->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Supported Download Types"));
  Close(f, false);
}

/*
 * Reads tables through a shell script that takes the place of the export tool, and compares what
 * the reader parsed with what Python wrote. The setup writes the script and two files from the
 * same rows: the CSV that the script prints and a JSON copy that Qt parses. The reader's own CSV
 * parsing is thus held to a result reached another way. The arguments recorded by the script show
 * the command line the reader built.
 */
#include "platform/mdb/MdbExport.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace tavrin {
namespace {

// A stand-in for mdb-export (no Debian tool writes a Jet file to read): it records its arguments and prints, for
// the table asked, what Python's csv module writes for tricky values, and the same values as JSON beside it.
class MdbExportTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Prints each argument on a line of its own. The table's name is the sixth, after two options
    // with their values and the file, so the reader must keep that order for the cases to match.
    test::WriteAll(Tool, QByteArray("#!/bin/sh\nprintf '%s\\n' \"$@\" > '") + Dir.toUtf8() + "/args.txt'\n"
                         "case \"$6\" in\n"
                         "  tblMissing) echo 'Error: Table tblMissing does not exist' >&2; exit 1 ;;\n"
                         "  tblEmpty) printf 'ID,Name\\n' ;;\n"
                         "  *) cat '" + Dir.toUtf8() + "/table.csv' ;;\n"
                         "esac\n");
    QFile::setPermissions(Tool, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QByteArray err;
    // The raw string passes the backslashes on to Python, and the empty newline setting keeps it
    // from changing the line ends inside and after the fields.
    ASSERT_EQ(test::RunProgram(test::SystemPython(),
                               {QStringLiteral("-c"), QStringLiteral(R"(
import csv, json, sys
rows = [['ID', 'Name', 'Note'],
        ['1', 'Plain', ''],
        ['2', 'Comma, and "quotes"', 'two\nlines'],
        ['3', 'Ünïcödé', '""'],
        ['4', '', 'trailing\r']]
with open(sys.argv[1] + '/table.csv', 'w', newline='', encoding='utf-8') as f:
    csv.writer(f, lineterminator='\r\n').writerows(rows)
with open(sys.argv[1] + '/table.json', 'w', encoding='utf-8') as f:
    json.dump(rows, f)
)"),
                                Dir},
                               nullptr, &err),
              0)
        << err.toStdString();
  }
  // Must stay above Tool, which is built from it.
  QString Dir = test::MakeTempDir(QStringLiteral("mdb"));
  QString Tool = Dir + QStringLiteral("/mdb-export");
};

TEST_F(MdbExportTest, TableReadsAsPythonsCsvWroteIt)
{
  TMdbExport reader(Tool);
  const std::optional<TMdbTable> table = reader.ReadTable(Dir + QStringLiteral("/systemdb2007.dat"), QStringLiteral("tblGenre"));
  ASSERT_TRUE(table) << reader.Error().toStdString();
  const QJsonArray expected = QJsonDocument::fromJson(test::ReadAll(Dir + QStringLiteral("/table.json"))).array();
  // The JSON also has the heading row, so 4 rows + 1 = 5. The loop below indexes by this size.
  ASSERT_EQ(table->Rows.size() + 1, size_t(expected.size()));
  EXPECT_EQ(table->Columns, expected[0].toVariant().toStringList());
  for (size_t i = 0; i < table->Rows.size(); ++i)
    EXPECT_EQ(table->Rows[i], expected[qsizetype(i) + 1].toVariant().toStringList()) << i;
  // Columns are found without regard to case: name finds Name.
  EXPECT_EQ(table->Value(table->Rows[1], QStringLiteral("name")), QStringLiteral("Comma, and \"quotes\""));
  EXPECT_EQ(QString::fromUtf8(test::ReadAll(Dir + QStringLiteral("/args.txt"))),
            QStringLiteral("-D\n%Y-%m-%d %H:%M:%S\n-b\nhex\n") + Dir + QStringLiteral("/systemdb2007.dat\ntblGenre\n"));
}

TEST_F(MdbExportTest, EmptyTableAndFailures)
{
  TMdbExport reader(Tool);
  const std::optional<TMdbTable> empty = reader.ReadTable(QStringLiteral("x.dat"), QStringLiteral("tblEmpty"));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Columns, (QStringList{QStringLiteral("ID"), QStringLiteral("Name")}));
  EXPECT_TRUE(empty->Rows.empty());
  // The exit status makes the read fail, and the tool's error output becomes the reader's message.
  EXPECT_FALSE(reader.ReadTable(QStringLiteral("x.dat"), QStringLiteral("tblMissing")));
  EXPECT_TRUE(reader.Error().contains(QStringLiteral("does not exist"))) << reader.Error().toStdString();
  TMdbExport none(Dir + QStringLiteral("/no-such-tool"));
  // A tool that cannot be started is reported like one that fails.
  EXPECT_FALSE(none.ReadTable(QStringLiteral("x.dat"), QStringLiteral("tblGenre")));
}

} // namespace
} // namespace tavrin

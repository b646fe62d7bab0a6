#include "platform/ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace qrv {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// A machine configuration file with the quirks real ones have: CR LF line ends, a byte-order mark,
// a key spelled with a trailing blank, comments and lines that are not "key=value".
const std::string kMachineFile =
    "\xEF\xBB\xBF[System]\r\n"
    "Format=A\r\n"
    "; Comment=ignored\r\n"
    "\r\n"
    "[ Common ]\r\n"
    "  Host =  SQL01\\PROD  \r\n"
    "DBName=\r\n"
    "this line has no equals sign\r\n"
    "=value without a key\r\n"
    "[broken header\r\n"
    "User=sa\r\n"
    "Pswd=\"  quoted  \"\r\n"
    "[HelpDevice]\r\n"
    "BDActive =Y\r\n"
    "Host=second\r\n"
    "[common]\r\n"
    "Host=duplicate section\r\n"
    "SvrCat=ALL\r\n";

struct ReadCase {
  const char* section;
  const char* key;
  const char* def;
  const char* expected;
};

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadsAsWindowsDoes) {
  const ReadCase& c = GetParam();
  IniFile f = IniFile::parse(kMachineFile);
  EXPECT_EQ(f.read(c.section, c.key, c.def), c.expected) << c.section << "/" << c.key;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    ::testing::Values(
        // The byte-order mark does not become part of the first section name.
        ReadCase{"System", "Format", "?", "A"},
        // Sections and keys without regard to case; names and values trimmed.
        ReadCase{"COMMON", "host", "?", "SQL01\\PROD"},
        ReadCase{"Common", "HOST", "?", "SQL01\\PROD"},
        ReadCase{" Common ", " Host ", "?", "SQL01\\PROD"},
        // A key with nothing after "=" is present and empty, not the default.
        ReadCase{"Common", "DBName", "?", ""},
        // Malformed lines are skipped: the section goes on after them.
        ReadCase{"Common", "User", "?", "sa"},
        ReadCase{"Common", "this line has no equals sign", "?", "?"},
        ReadCase{"broken header", "User", "?", "?"},
        // One pair of enclosing quotes is dropped; the blanks inside them stay.
        ReadCase{"Common", "Pswd", "?", "  quoted  "},
        // The key written with a trailing blank is found under either spelling.
        ReadCase{"HelpDevice", "BDActive ", "N", "Y"},
        ReadCase{"HelpDevice", "BDActive", "N", "Y"},
        // A key of another section is not found in this one.
        ReadCase{"HelpDevice", "User", "?", "?"},
        // The first occurrence wins; a repeated section is still searched for other keys.
        ReadCase{"Common", "SvrCat", "?", "ALL"},
        // Comments are not keys.
        ReadCase{"System", "; Comment", "?", "?"},
        // Missing section or key: the default.
        ReadCase{"Till", "Company", "", ""},
        ReadCase{"Till", "Company", "dflt", "dflt"},
        ReadCase{"System", "Missing", "N", "N"}));

TEST(IniFileTest, MissingFileReadsAsDefault) {
  TempDir dir;
  EXPECT_EQ(iniReadString(dir.file("none.ini"), "S", "K", "def"), "def");
  EXPECT_EQ(iniReadString(dir.file("none.ini"), "S", "K"), "");
}

TEST(IniFileTest, ReadsFileWithoutFinalLineEnd) {
  TempDir dir;
  writeFile(dir.file("a.ini"), "[S]\nK=last");
  EXPECT_EQ(iniReadString(dir.file("a.ini"), "s", "k"), "last");
}

TEST(IniFileTest, WriteCreatesFileAndSection) {
  TempDir dir;
  std::string path = dir.file("qrvSSN-Default.ini");
  ASSERT_TRUE(iniWriteString(path, "qrvTSH", "DBDisplayName", "Main DB"));
  EXPECT_EQ(readFile(path), "[qrvTSH]\nDBDisplayName=Main DB\n");
  EXPECT_EQ(iniReadString(path, "qrvTSH", "DBDisplayName"), "Main DB");
}

TEST(IniFileTest, WriteIntoMissingFolderFails) {
  TempDir dir;
  EXPECT_FALSE(iniWriteString(dir.file("no/such/folder.ini"), "S", "K", "V"));
}

struct WriteCase {
  const char* name;
  const char* before;
  const char* section;
  const char* key;
  const char* value;
  const char* after;
};

class IniWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWriteTest, ChangesOnlyWhatItMust) {
  const WriteCase& c = GetParam();
  IniFile f = IniFile::parse(c.before);
  ASSERT_TRUE(f.write(c.section, c.key, c.value));
  EXPECT_EQ(f.text(), c.after);
  EXPECT_EQ(IniFile::parse(f.text()).read(c.section, c.key, "?"), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniWriteTest,
    ::testing::Values(
        WriteCase{"ReplacesValueKeepsOtherLines", "; top\n[A]\nX=1\nK = old \nY=2\n[B]\nK=b\n", "a", "k", "new",
                  "; top\n[A]\nX=1\nK=new\nY=2\n[B]\nK=b\n"},
        WriteCase{"AddsKeyAfterLastKeyOfSection", "[A]\nX=1\n\n[B]\nY=2\n", "A", "K", "v",
                  "[A]\nX=1\nK=v\n\n[B]\nY=2\n"},
        WriteCase{"AddsKeyToEmptySection", "[A]\n[B]\nY=2\n", "A", "K", "v", "[A]\nK=v\n[B]\nY=2\n"},
        WriteCase{"AddsSectionAtEnd", "[A]\nX=1\n", "B", "K", "v", "[A]\nX=1\n\n[B]\nK=v\n"},
        WriteCase{"AddsSectionToFileWithoutFinalLineEnd", "[A]\nX=1", "B", "K", "v", "[A]\nX=1\n\n[B]\nK=v\n"},
        WriteCase{"KeepsCrLfAndByteOrderMark", "\xEF\xBB\xBF[A]\r\nX=1\r\n", "A", "K", "v",
                  "\xEF\xBB\xBF[A]\r\nX=1\r\nK=v\r\n"},
        WriteCase{"KeepsMalformedLines", "[A]\ngarbage\nK=1\n", "A", "K", "2", "[A]\ngarbage\nK=2\n"},
        WriteCase{"EmptyValue", "[A]\nK=1\n", "A", "K", "", "[A]\nK=\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFileTest, WriteKeepsOtherKeysAndSectionsOnDisk) {
  TempDir dir;
  std::string path = dir.file("s.ini");
  writeFile(path, "[qrvTSH]\r\nTSH000-TECHCODE=T1\r\n[Other]\r\nA=1\r\n");
  ASSERT_TRUE(iniWriteString(path, "QRVTSH", "TSH000-LOB", "L2"));
  ASSERT_TRUE(iniWriteString(path, "qrvtsh", "tsh000-techcode", "T9"));
  EXPECT_EQ(readFile(path), "[qrvTSH]\r\nTSH000-TECHCODE=T9\r\nTSH000-LOB=L2\r\n[Other]\r\nA=1\r\n");
}

TEST(IniFileTest, RefusesTextsThatCannotBeReadBack) {
  IniFile f = IniFile::parse("[A]\nK=1\n");
  const std::string before = f.text();
  EXPECT_FALSE(f.write("A", "K", "two\nInjected=1"));
  EXPECT_FALSE(f.write("A", "K", "cr\rlf"));
  EXPECT_FALSE(f.write("A", "K=X", "1"));
  EXPECT_FALSE(f.write("A]", "K", "1"));
  EXPECT_FALSE(f.write("", "K", "1"));
  EXPECT_FALSE(f.write("A", " ", "1"));
  EXPECT_EQ(f.text(), before);
}

TEST(IniFileTest, UnreadableFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  std::string path = dir.file("locked.ini");
  writeFile(path, "[A]\nKeep=me\n");
  ::chmod(path.c_str(), 0200);
  EXPECT_FALSE(iniWriteString(path, "A", "K", "v"));
  ::chmod(path.c_str(), 0600);
  EXPECT_EQ(readFile(path), "[A]\nKeep=me\n");
}

}  // namespace
}  // namespace qrv

// The XCOPY parameter texts of the three jobs, character by character, and
// their parsing back into a copy by the POSIX stand-in.
#include <gtest/gtest.h>

#include "jobs/Backup.h"
#include "jobs/CDNero.h"
#include "jobs/Restore.h"
#include "jobs/ShellCopy.h"
#include "platform/XcopyCommand.h"

namespace {

// Checks the exact command texts that CBackup, CRestore and CopyParameters build for XCOPY behind
// "/c", the checks that refuse empty or double-quoted paths, that job steps given empty paths fail
// at once, and platform::ParseXcopyParameters reading such texts back into an XcopyCommand. Texts
// are compared whole, so quoting, a trailing backslash before the closing quote and the order of
// switches all count. Refusals are compared as reason strings, with a null reason shown as "-".
struct BackupCase {
  int kind;
  const wchar_t* expected;
};

TEST(BackupParameters, EachKindGivesItsFolderAndSwitches) {
  // Kinds 0 to 5 choose the folder under the common folder's Arkivo: 0 is Arkivo itself, 1 is
  // Data, 2 is diesel, 3 is Data\diesel, 4 is gas and 5 is Data\gas. Only kind 1 adds /e. Kinds
  // outside 0..5, such as 6 and -1, give an empty text.
  const BackupCase cases[] = {
      {0, L"/c XCOPY \"C:\\S dir\\a.ini\" \"C:\\ProgramData\\Arkivo\\\" /i /v /y"},
      {1, L"/c XCOPY \"C:\\S dir\\a.ini\" \"C:\\ProgramData\\Arkivo\\Data\\\" /e /i /v /y"},
      {2, L"/c XCOPY \"C:\\S dir\\a.ini\" \"C:\\ProgramData\\Arkivo\\diesel\\\" /i /v /y"},
      {3, L"/c XCOPY \"C:\\S dir\\a.ini\" \"C:\\ProgramData\\Arkivo\\Data\\diesel\\\" /i /v /y"},
      {4, L"/c XCOPY \"C:\\S dir\\a.ini\" \"C:\\ProgramData\\Arkivo\\gas\\\" /i /v /y"},
      {5, L"/c XCOPY \"C:\\S dir\\a.ini\" \"C:\\ProgramData\\Arkivo\\Data\\gas\\\" /i /v /y"},
      {6, L""},
      {-1, L""},
  };
  for (const BackupCase& c : cases)
    EXPECT_EQ(CBackup::BackupParameters(L"C:\\S dir\\a.ini", L"C:\\ProgramData", c.kind), c.expected)
        << "kind " << c.kind;
}

TEST(RestoreParameters, SubfoldersChooseTheSwitchSet) {
  // Both paths go into the text as given: the doubled backslash in the destination is not
  // collapsed, and the bool alone decides whether /e is added.
  EXPECT_EQ(CRestore::RestoreParameters(L"C:\\P\\Arkivo\\diesel", L"D:\\new\\\\diesel\\", false),
            L"/c XCOPY \"C:\\P\\Arkivo\\diesel\" \"D:\\new\\\\diesel\\\" /i /v /y");
  EXPECT_EQ(CRestore::RestoreParameters(L"C:\\P\\Arkivo\\Data\\gas", L"D:\\gas\\", true),
            L"/c XCOPY \"C:\\P\\Arkivo\\Data\\gas\" \"D:\\gas\\\" /e /i /v /y");
}

TEST(CopyParameters, PathsStayLiteral) {
  // Characters a command interpreter acts on reach the text unchanged.
  EXPECT_EQ(CopyParameters(L"%PATH% & ^x!", L"(a) \u00e9\\", L" /e /i /v /y"),
            L"/c XCOPY \"%PATH% & ^x!\" \"(a) \u00e9\\\" /e /i /v /y");
  // Spaces and percent signs can be quoted, but a double quote cannot, because the path could not
  // then be wrapped in double quotes.
  EXPECT_TRUE(IsQuotable(L"C:\\a b\\%x%"));
  EXPECT_FALSE(IsQuotable(L"C:\\a\"b"));
}

struct RefusalCase {
  const wchar_t* path;
  const wchar_t* empty;  // EmptyPathRefusal
  const wchar_t* copy;   // CopyPathRefusal
};

TEST(PathRefusal, EmptyAndQuotedPathsGiveTheirReason) {
  const wchar_t* const kEmpty = L"empty path";
  const wchar_t* const kQuote = L"path holds a double quote";
  // A path made only of whitespace (space, tab, CR, LF, vertical tab, form feed) counts as empty
  // for both checks. CopyPathRefusal also refuses a double quote, while " \" and "." pass.
  const RefusalCase cases[] = {
      {L"", kEmpty, kEmpty},
      {L" ", kEmpty, kEmpty},
      {L" \t\r\n\v\f", kEmpty, kEmpty},
      {L"\"", nullptr, kQuote},
      {L"C:\\a\"b\\", nullptr, kQuote},
      {L"C:\\a b\\", nullptr, nullptr},
      {L" \\", nullptr, nullptr},  // not blank: a folder named by the user
      {L".", nullptr, nullptr},
  };
  for (const RefusalCase& c : cases) {
    const wchar_t* empty = EmptyPathRefusal(c.path);
    const wchar_t* copy = CopyPathRefusal(c.path);
    // A null reason is mapped to "-" so that a present reason and a missing one can be compared as
    // strings.
    EXPECT_EQ(std::wstring(empty ? empty : L"-"), std::wstring(c.empty ? c.empty : L"-")) << c.path;
    EXPECT_EQ(std::wstring(copy ? copy : L"-"), std::wstring(c.copy ? c.copy : L"-")) << c.path;
  }
}

TEST(PathRefusal, PathsFromBlankArgumentsStayEmpty) {
  // A blank argument gives an empty path instead of just the suffix, so that later steps refuse
  // it. Otherwise the suffix is appended as is: "C:\S\" plus "\fumi\" keeps both backslashes.
  EXPECT_EQ(PathFromArgument(L"", L"\\fumi\\"), L"");
  EXPECT_EQ(PathFromArgument(L" \t ", L"\\fumi\\"), L"");
  EXPECT_EQ(PathFromArgument(L"C:\\S\\", L"\\fumi\\"), L"C:\\S\\\\fumi\\");
  EXPECT_EQ(PathFromArgument(L"\\\\server\\share", L"\\"), L"\\\\server\\share\\");
}

// Every step handed an empty path fails before it looks at anything, also
// where a missing source would count as success.
TEST(PathRefusal, StepsWithEmptyPathsFailWithoutRunning) {
  CBackup backup;  // all paths empty
  EXPECT_FALSE(backup.CopyToBackup(L"", CBackup::kSettingsFile));
  EXPECT_FALSE(backup.CopyToBackup(L"  ", CBackup::kDataTree));
  EXPECT_FALSE(backup.CopyFilesByExtension(L"", L"ini", CBackup::kDieselFile));
  EXPECT_FALSE(backup.BackupFumiFiles());
  EXPECT_FALSE(backup.BackupGasFiles());

  CRestore restore;  // all members empty
  // A table of pointers to member functions lets each restore step run on the same default
  // CRestore.
  bool (CRestore::*const steps[])() = {
      &CRestore::RestoreCommonConfig, &CRestore::RestoreAutodia,     &CRestore::RestoreClientManager,
      &CRestore::RestoreDieselConfig, &CRestore::RestoreDieselData,  &CRestore::RestoreEobdIni,
      &CRestore::RestoreExchangeIn,   &CRestore::RestoreExchangeOut, &CRestore::RestoreGasConfig,
      &CRestore::RestoreGasData,      &CRestore::RestoreOscilloIni,  &CRestore::RestoreOscilloData,
      &CRestore::RestoreWizardConfig};
  for (auto step : steps) EXPECT_FALSE((restore.*step)());
  // The item "nothing" was never saved: the refusal still comes first.
  EXPECT_FALSE(restore.CopyFromBackup(L"nothing", CRestore::kBackupFolder, false, L" "));
  restore.SetCommonConfigFolder(L"  ");
  // A blank folder gives an empty file name instead of a name joined to the blanks.
  EXPECT_EQ(restore.CommonConfigFile, L"");

  CCDNero cdnero;
  EXPECT_FALSE(cdnero.CopyAddin());
  EXPECT_FALSE(cdnero.ActivateSettings());
}

TEST(XcopyCommand, ArgumentsAreTheTextAfterThePrefix) {
  std::wstring arguments;
  // The arguments are the text after the "/c XCOPY " prefix, and any other command word fails.
  ASSERT_TRUE(platform::XcopyArguments(L"/c XCOPY \"a\" \"b\\\" /i", arguments));
  EXPECT_EQ(arguments, L"\"a\" \"b\\\" /i");
  EXPECT_FALSE(platform::XcopyArguments(L"/c COPY \"a\" \"b\"", arguments));
}

struct ParseCase {
  const wchar_t* text;
  bool ok;
  const wchar_t* source;
  const wchar_t* destination;
  const char* switches;  // e, i, v, y present
};

TEST(XcopyCommand, ParsesTheJobsTextsAndRefusesOtherShapes) {
  // The rows show that switches are accepted in any letter case, trailing spaces are allowed and
  // unquoted paths are read. A text is refused for one or three paths, an unknown switch, a quote
  // inside a path, an unclosed quote, an empty source or a missing prefix.
  const ParseCase cases[] = {
      {L"/c XCOPY \"C:\\a b\\f.ini\" \"C:\\P\\Arkivo\\\" /i /v /y", true, L"C:\\a b\\f.ini", L"C:\\P\\Arkivo\\", "ivy"},
      {L"/c XCOPY \"/t/%PATH% & ^\" \"/d/\u00e0\\\" /e /i /v /y", true, L"/t/%PATH% & ^", L"/d/\u00e0\\", "eivy"},
      {L"/c XCOPY \"a\" \"b\" /E /Y ", true, L"a", L"b", "ey"},
      {L"/c XCOPY a b", true, L"a", L"b", ""},
      {L"/c XCOPY \"a\" /i", false, L"", L"", ""},              // one path
      {L"/c XCOPY \"a\" \"b\" \"c\"", false, L"", L"", ""},       // three paths
      {L"/c XCOPY \"a\" \"b\" /q", false, L"", L"", ""},          // unknown switch
      {L"/c XCOPY \"a\"b\" \"c\"", false, L"", L"", ""},          // quote inside a path
      {L"/c XCOPY \"a \"b\"", false, L"", L"", ""},               // open quote
      {L"/c XCOPY \"\" \"b\"", false, L"", L"", ""},              // empty source
      {L"XCOPY \"a\" \"b\"", false, L"", L"", ""},                // no prefix
  };
  for (const ParseCase& c : cases) {
    platform::XcopyCommand command;
    // ASSERT ends the test at the first row whose result differs, so the fields of a wrongly
    // parsed text are never checked.
    ASSERT_EQ(platform::ParseXcopyParameters(c.text, command), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(command.source, c.source);
    EXPECT_EQ(command.destination, c.destination);
    // The flags are rebuilt in the fixed order e, i, v, y, so "/E /Y" and "ey" compare equal
    // whatever the order in the text.
    std::string switches;
    if (command.subfolders) switches += 'e';
    if (command.createFolder) switches += 'i';
    if (command.verify) switches += 'v';
    if (command.overwrite) switches += 'y';
    EXPECT_EQ(switches, c.switches);
  }
}

}  // namespace

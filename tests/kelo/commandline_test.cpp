#include <gtest/gtest.h>

#include <vector>

#include "CommandLine.h"

namespace {

struct CommandLineCase {
  std::vector<const wchar_t*> args;  // argument 0 included
  const wchar_t* message;
  const wchar_t* path;
  const wchar_t* params;
};

TEST(CommandLine, TakesArgumentsByPosition) {
  const CommandLineCase cases[] = {
      // No arguments: all three stay empty.
      {{L"kelo.exe"}, L"", L"", L""},
      // Message only.
      {{L"kelo.exe", L"Removing..."}, L"Removing...", L"", L""},
      // A program without its parameters argument is not taken.
      {{L"kelo.exe", L"msg", L"C:\\setup.exe"}, L"msg", L"", L""},
      // All three.
      {{L"kelo.exe", L"msg", L"C:\\a b\\setup.exe", L"-x \"y z\""},
       L"msg", L"C:\\a b\\setup.exe", L"-x \"y z\""},
      // An empty parameters argument still takes the program.
      {{L"kelo.exe", L"msg", L"C:\\setup.exe", L""}, L"msg", L"C:\\setup.exe", L""},
      // A fourth argument is ignored.
      {{L"kelo.exe", L"msg", L"C:\\setup.exe", L"/s", L"extra"}, L"msg", L"C:\\setup.exe", L"/s"},
      // Empty message, program given: the program is taken all the same.
      {{L"kelo.exe", L"", L"p.exe", L"q"}, L"", L"p.exe", L"q"},
  };
  for (const CommandLineCase& c : cases) {
    std::wstring message, path, params;
    ReadCommandLine(static_cast<int>(c.args.size()), c.args.data(), message, path, params);
    SCOPED_TRACE(::testing::Message() << "argc " << c.args.size());
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(params, c.params);
  }
}

TEST(CommandLine, ArgumentZeroIsNeverTaken) {
  const wchar_t* args[] = {L"C:\\kelo.exe"};
  std::wstring message = L"before", path = L"before", params = L"before";
  ReadCommandLine(1, args, message, path, params);
  EXPECT_EQ(message, L"before");
  EXPECT_EQ(path, L"before");
  EXPECT_EQ(params, L"before");
}

}  // namespace

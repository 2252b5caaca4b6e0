// The program formats numbers in the C locale whatever the user's locale is. Qt sets the user's
// locale when its application object is made, so this is checked in a fresh copy of the test
// program started under a comma-decimal locale (generated privately when the machine has none).
#include <platform/locale.h>
#include <platform/string.h>
#include <platform_testing/fake_locale.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <langinfo.h>
#include <locale.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Serves as the LC_ALL value, as the name of the locale directory that localedef writes and as the
// LC_CTYPE name the child expects, so all three stay equal.
constexpr const char* kCommaLocale = "de_DE.UTF-8";

// Runs args[0], searched for in PATH, with its output written to the file out, and waits for it.
// Returns the exit code, or -1 when it could not be started or was ended by a signal.
int Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, const std::string& out)
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Inherited locale variables are left out below, so that only the ones in extraEnv decide the
    // child's locale. The LANG prefix also drops LANGUAGE.
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("LC_", 0) != 0 && entry.rfind("LANG", 0) != 0 && entry.rfind("LOCPATH=", 0) != 0)
            env.push_back(entry);
    }
    std::vector<char*> envp;
    // Pointers are taken only once env is complete: a later push_back could move the strings and
    // leave them dangling.
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The actions run in the order added, so descriptor 1 is already the file when 2 becomes a
    // copy of it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(NumberFormatting, StaysInTheCLocaleUnderACommaDecimalUserLocale)
{
    // mkdtemp replaces the six X in place, so templ holds the real directory name afterwards.
    std::string templ = (fs::temp_directory_path() / "tolva2-locale-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    fs::path dir = templ;
    std::vector<std::string> env = {std::string("LC_ALL=") + kCommaLocale, std::string("LANG=") + kCommaLocale,
                                    "TOLVA2_LOCALE_CHILD=1"};
    // newlocale returns null when the locale is not installed, and probing with it leaves the
    // process's own locale alone.
    if (locale_t probe = newlocale(LC_ALL_MASK, kCommaLocale, nullptr))
        freelocale(probe);
    else {
        std::string target = (dir / kCommaLocale).string();
        // A target containing a slash makes localedef write to that path instead of the system's
        // locale archive, so no special rights are needed.
        int rc = Spawn({"localedef", "-c", "-i", "de_DE", "-f", "UTF-8", target}, {}, (dir / "localedef.log").string());
        if (rc != 0 || !fs::exists(target)) {
            fs::remove_all(dir);
            GTEST_SKIP() << "no comma-decimal locale can be made here (localedef and the locales package)";
        }
        env.push_back("LOCPATH=" + dir.string());
    }
    std::string log = (dir / "child.log").string();
    // The filter leaves out this test, so the copy does not start further copies.
    int rc = Spawn({"/proc/self/exe", "--gtest_filter=LocaleChild.*"}, env, log);
    std::string output = Slurp(log);
    fs::remove_all(dir);
    EXPECT_EQ(rc, 0) << output;
    // Exit code 0 is not enough: a run in which the filter matched nothing, or the test was
    // skipped, also ends with 0.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}

// Runs only inside the copy started above.
TEST(LocaleChild, FormatsInCAfterTheApplicationStarted)
{
    if (!std::getenv("TOLVA2_LOCALE_CHILD"))
        GTEST_SKIP() << "started by NumberFormatting.StaysInTheCLocaleUnderACommaDecimalUserLocale";
    locale_t user = newlocale(LC_ALL_MASK, "", nullptr);
    ASSERT_NE(user, nullptr);
    ASSERT_STREQ(nl_langinfo_l(RADIXCHAR, user), ",") << "the user's locale has a comma decimal point";
    freelocale(user);
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), kCommaLocale) << "Qt took the user's locale";

    CString s;
    // The precision of the second number comes from the argument 2, so 12345.678 becomes 1.23e+04.
    // Under the user's locale the first would read 1,50.
    s.Format("%.2f|%-1.*e", 1.5, 2, 12345.678);
    EXPECT_EQ(s, "1.50|1.23e+04");
    EXPECT_EQ(std::strtod("2.75", nullptr), 2.75);

    // The computer's separators still come through the locale service.
    char buf[8] = {};
    // The count includes the terminator: one comma gives 2, and EUR below gives 4.
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, sizeof buf), 2);
    EXPECT_STREQ(buf, ",");
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SINTLSYMBOL, buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "EUR");
}

TEST(LocaleInfo, CopiesWithTheTerminatorAndReportsWhatDoesNotFit)
{
    platform_testing::FakeLocale fake;
    fake.Set(LOCALE_SINTLSYMBOL, "CHF");
    fake.Remove(LOCALE_STHOUSAND);
    SetLocaleService(&fake);
    char buf[4] = {};
    // With no buffer and size 0 the call reports the size needed, three letters and the
    // terminator.
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SINTLSYMBOL, nullptr, 0), 4);
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SINTLSYMBOL, buf, 4), 4);
    EXPECT_STREQ(buf, "CHF");
    // Three bytes would hold CHF but not its terminator, so the result is 0, the same as for the
    // removed entry below.
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SINTLSYMBOL, buf, 3), 0);
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, buf, 4), 0);
    // The fake is a local object, so it is unset before it goes out of scope.
    SetLocaleService(nullptr);
}

// Password protection of the screen-saver library: the stored hash and its
// file, right and wrong passwords, every scheme libcrypt checks, hashes
// that cannot be checked, the trust in the profile's file and folders, the
// change-password dialog, and the prompt over a protected saver with its
// waits.
#include <crypt.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config_folder.h"
#include "dialog_internal.h"
#include "kernel.h"
#include "password.h"
#include "platform_test_hooks.h"
#include "profile.h"
#include "scrnsave.h"
#include "scrnsave_resource.h"
#include "user_internal.h"

namespace {

constexpr const char *kSection = "[Screen Saver.Zenara]\n";

// Returns what follows the first "PasswordHash=" (13 characters) up to the end of its line, or ""
// when there is no such key. If no newline follows, the count is so large that substr stops at the
// end of the file.
std::string HashLine(const std::string &file) {
    const size_t at = file.find("PasswordHash=");
    if (at == std::string::npos) return "";
    return file.substr(at + 13, file.find('\n', at) - at - 13);
}

// What the library has read of the password outlives a test, so it is reset on both sides of each
// one. The config member is built before SetUp runs, which gives each test its own control.ini.
struct PasswordTest : ::testing::Test {
    ScopedConfigFolder config;
    void SetUp() override {
        ResetUser();
        SetPresenter(HeadlessPresenter());
        ResetScreenSaverPassword();
    }
    void TearDown() override {
        // The driver is global; left in place it would go on answering the modal dialogs of later
        // tests.
        SetModalDialogDriver(nullptr);
        ResetScreenSaverPassword();
        ResetUser();
    }
};

TEST_F(PasswordTest, OnlyASaltedYescryptHashIsStoredInAnOwnerOnlyFile) {
    // Begins with a file that other users can read and that holds another setting, to show that
    // storing a password narrows the mode to 0600 and keeps the other line.
    config.Put("control.ini", std::string(kSection) + "PWProtected=1\n");
    chmod(config.Path("control.ini").c_str(), 0644);
    ASSERT_TRUE(SetScreenSaverPassword("open sesame"));
    const std::string file = config.Get("control.ini");
    const std::string hash = HashLine(file);
    // Three fields after the scheme: parameters, salt and hash. The hash is 256 bits at 6 bits a
    // character, which makes 43 characters.
    EXPECT_TRUE(std::regex_match(
        hash, std::regex(R"(\$y\$[./0-9A-Za-z]+\$[./0-9A-Za-z]+\$[./0-9A-Za-z]{43})")))
        << hash;
    EXPECT_EQ(file.find("sesame"), std::string::npos);
    EXPECT_NE(file.find("PWProtected=1"), std::string::npos) << "the rest is kept";
    struct stat st;
    ASSERT_EQ(stat(config.Path("control.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The same password again: another salt, another hash.
    ASSERT_TRUE(SetScreenSaverPassword("open sesame"));
    EXPECT_NE(HashLine(config.Get("control.ini")), hash);

    // No file yet: it is made owner-only from the start.
    ScopedConfigFolder fresh;
    // The password now goes to the folder of fresh, where no control.ini exists, so the mode comes
    // from creating the file and not from narrowing an old one.
    ASSERT_TRUE(SetScreenSaverPassword("x"));
    ASSERT_EQ(stat(fresh.Path("control.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PasswordTest, OnlyTheRightPasswordMatches) {
    EXPECT_FALSE(ScreenSaverPasswordSet());
    EXPECT_FALSE(CheckScreenSaverPassword("")) << "nothing matches when none is set";
    ASSERT_TRUE(SetScreenSaverPassword("S\xc3\xa9same 42"));
    EXPECT_TRUE(ScreenSaverPasswordSet());
    // The near misses each differ in one way: the case of a letter, a character too few, a
    // character too many, and the accented letter replaced by a question mark. A null pointer must
    // be refused like a wrong password.
    struct Case {
        const char *typed;
        bool right;
    } cases[] = {
        {"S\xc3\xa9same 42", true},
        {"s\xc3\xa9same 42", false},
        {"S\xc3\xa9same 4", false},
        {"S\xc3\xa9same 422", false},
        {"", false},
        {"S?same 42", false},
        {nullptr, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckScreenSaverPassword(c.typed), c.right) << (c.typed ? c.typed : "(null)");
    // An empty password removes it.
    ASSERT_TRUE(SetScreenSaverPassword(""));
    EXPECT_FALSE(ScreenSaverPasswordSet());
    EXPECT_EQ(config.Get("control.ini").find("PasswordHash"), std::string::npos);
}

// A hash of password by libcrypt in the scheme of prefix, its default cost.
std::string LibcryptHash(const char *prefix, const char *password) {
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // A count of 0 asks for the scheme's default cost, and null random bytes let libcrypt fetch
    // its own. A prefix this libcrypt does not support gives null, which callers see as "" and
    // skip.
    if (crypt_gensalt_rn(prefix, 0, nullptr, 0, setting, sizeof setting) == nullptr) return "";
    // The structure must be zeroed before its first use by crypt_r.
    crypt_data data{};
    const char *hash = crypt_r(password, setting, &data);
    // crypt_r may report failure either as null or as a string that begins with '*', which is
    // never a valid hash; both become "".
    return hash != nullptr && hash[0] != '*' ? hash : "";
}

// Replaces the whole file and writes the hash as it stands, past SetScreenSaverPassword, so tests
// can store other schemes and broken values. With protect false the hash stays but the option is
// off.
void StoreHash(const ScopedConfigFolder &config, const std::string &hash, bool protect = true) {
    config.Put("control.ini", std::string(kSection) + "PWProtected=" + (protect ? "1" : "0") +
                                  "\nPasswordHash=" + hash + "\n");
}

TEST_F(PasswordTest, EverySchemeThatLibcryptChecksIsVerified) {
    for (const char *prefix :
         {"$y$", "$gy$", "$7$", "$2b$", "$6$", "$5$", "$sha1", "$md5", "$1$", "_", "$3$"}) {
        const std::string hash = LibcryptHash(prefix, "tr0ub4dor");
        if (hash.empty()) continue;  // a scheme this libcrypt leaves out
        // Without this the hash of the scheme before could still be the one in use, and the new
        // file would go unread.
        ResetScreenSaverPassword();
        StoreHash(config, hash);
        EXPECT_EQ(ScreenSaverLoadProtection(), PROTECTION_PASSWORD) << hash;
        EXPECT_TRUE(CheckScreenSaverPassword("tr0ub4dor")) << hash;
        // A space at the end counts as part of the password: nothing may trim what is typed.
        EXPECT_FALSE(CheckScreenSaverPassword("tr0ub4dor ")) << hash;
    }
}

// Values of PasswordHash that no password can match. Each means a
// protected saver that no key ends; none may count as "no password".
std::vector<std::string> UncheckableHashes(const std::string &good) {
    // Keeps everything up to and including the last '$', so for a good hash this is scheme,
    // parameters and salt with an empty hash field. Below, one entry also drops that last '$', and
    // cutting 20 characters leaves 23 of the hash's 43.
    const std::string salt = good.substr(0, good.find_last_of('$') + 1);
    return {
        "$y$",
        "$y$broken",
        good.substr(0, good.size() - 20),  // cut short
        salt,                              // the setting without its hash
        salt.substr(0, salt.size() - 1),
        good + "$",
        good + " ; the user's own",
        good + ";comment",
        "\"" + good + "\"",
        "'" + good + "'",
        "plain text",
        "$y$j9T$salt$" + std::string(43, '!'),
        "$y$\x01\x02$ab$cd",
        "$9$unknownscheme$abcdefghijklmnop",
        // Valid, but far costlier than what Zenara writes: refused unread.
        "$y$jFT$abcdefghijklmnopqrstuv$" + std::string(43, 'a'),   // 1 GiB
        "$y$j9T5$abcdefghijklmnopqrstuv$" + std::string(43, 'a'),  // r = 512 blocks
        "$7$GU..../....abcdefghijklmnop$" + std::string(43, 'a'),  // scrypt, 1 GiB
        "$2b$31$abcdefghijklmnopqrstuu" + std::string(31, 'a'),
        "$6$rounds=999999999$abcdefgh$" + std::string(86, 'a'),
        "$5$rounds=50000000$abcdefgh$" + std::string(43, 'a'),
    };
}

// The good hash is made by the library itself, so each altered copy fails for its alteration
// alone. Three questions are asked within one capture, to show that the reason is printed for the
// first and not repeated.
TEST_F(PasswordTest, AHashThatCannotBeCheckedIsNoPasswordForTheDialogAndIsSaidOnce) {
    ASSERT_TRUE(SetScreenSaverPassword("right"));
    const std::string good = HashLine(config.Get("control.ini"));
    for (const std::string &line : UncheckableHashes(good)) {
        ResetScreenSaverPassword();
        StoreHash(config, line);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ScreenSaverPasswordSet()) << line;
        EXPECT_FALSE(CheckScreenSaverPassword("right")) << line;
        EXPECT_FALSE(ScreenSaverPasswordSet()) << line;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("its password hash cannot be checked"), std::string::npos) << line;
        // First and last place being equal means a single message. With no message both would be
        // npos and equal too, but the check above has already ruled that out.
        EXPECT_EQ(said.find("zenaview:"), said.rfind("zenaview:")) << "said once: " << said;
        // A value as short as "$y$" is left out of this check, since so few characters prove
        // little when found or not found in a message.
        if (line.size() > 4) {
            EXPECT_EQ(said.find(line), std::string::npos) << "never the hash";
        }
    }
}

// The lines of control.ini with the option on and no hash to check.
const char *const kNoHashLines[] = {"PWProtected=1\n", "PWProtected=1\nPasswordHash=\n",
                                    "PWProtected=1\nPasswordHash=   \n"};

// For the dialog an empty or missing hash is no password, silently; a
// protected saver takes it as one that cannot be checked, and says so.
TEST_F(PasswordTest, AnEmptyOrMissingHashIsNoPasswordForTheDialogButLocksTheSaver) {
    // There is no reset between the two questions: the silent answer given to the dialog must not
    // use up the message that the saver gives afterwards.
    for (const char *lines : kNoHashLines) {
        ResetScreenSaverPassword();
        config.Put("control.ini", std::string(kSection) + lines);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ScreenSaverPasswordSet()) << lines;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << lines;
        testing::internal::CaptureStderr();
        EXPECT_EQ(ScreenSaverLoadProtection(), PROTECTION_UNCHECKABLE) << lines;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("its password hash cannot be checked: none is stored; no key ends"),
                  std::string::npos)
            << lines << said;
    }
    // With the option off the same empty hash protects nothing, so it must not lock the saver.
    config.Put("control.ini", std::string(kSection) + "PWProtected=0\nPasswordHash=\n");
    ResetScreenSaverPassword();
    EXPECT_EQ(ScreenSaverLoadProtection(), PROTECTION_NONE);
}

// The places a password may and may not be kept, as ssh judges a key
// file: every folder from the root down and the file belong to the user
// (or root), and no other user may write them, but for sticky folders
// above the settings' own.
TEST_F(PasswordTest, APasswordIsUsedOnlyFromAFileAndFoldersNoOtherUserMayWrite) {
    ASSERT_TRUE(SetScreenSaverPassword("sesame"));
    const std::string hash = HashLine(config.Get("control.ini"));
    const std::string file = config.Path("control.ini");
    const std::string other_place = config.root + "/elsewhere";
    // For an ordinary user the chown in the last two cases fails and leaves the file as it was,
    // still trusted. That is why those cases expect !root: refused when run as root, accepted
    // otherwise.
    const bool root = geteuid() == 0;  // only root can give a file away
    // Each row changes one thing from the same clean start. For the refused rows, said must occur
    // in the printed reason, which names the file or folder at fault, its mode or its owner.
    struct Case {
        const char *name;
        std::function<void()> make;  // from a fresh folder 0700 and file 0600
        bool trusted;
        const char *said;  // part of the reason
    } cases[] = {
        {"as written", [] {}, true, ""},
        {"folder 0755", [&] { chmod(config.folder.c_str(), 0755); }, true, ""},
        {"folder 0777", [&] { chmod(config.folder.c_str(), 0777); }, false,
         "zenara may be written by other users (mode 0777)"},
        {"folder 0770", [&] { chmod(config.folder.c_str(), 0770); }, false, "(mode 0770)"},
        {"folder 1777", [&] { chmod(config.folder.c_str(), 01777); }, false, "(mode 1777)"},
        {"file 0666", [&] { chmod(file.c_str(), 0666); }, false,
         "control.ini may be written by other users (mode 0666)"},
        {"file 0620", [&] { chmod(file.c_str(), 0620); }, false, "(mode 0620)"},
        {"file 0644", [&] { chmod(file.c_str(), 0644); }, true, ""},
        {"parent 0777", [&] { chmod(config.root.c_str(), 0777); }, false, "(mode 0777)"},
        {"parent 1777, as /tmp", [&] { chmod(config.root.c_str(), 01777); }, true, ""},
        {"a link to a file in a folder others may write",
         [&] {
             // The settings folder itself keeps its mode 0700 here. Only the folder of the link's
             // target is open to others, so a check that looked at the link's own path alone would
             // accept it.
             std::filesystem::create_directories(other_place);
             chmod(other_place.c_str(), 0777);
             std::filesystem::rename(file, other_place + "/control.ini");
             std::filesystem::create_symlink(other_place + "/control.ini", file);
         },
         false, "elsewhere may be written by other users"},
        {"a link to a file of the user's own",
         [&] {
             // The same link with a closed target folder is accepted: being a link is no reason to
             // refuse.
             std::filesystem::create_directories(other_place);
             chmod(other_place.c_str(), 0700);
             std::filesystem::rename(file, other_place + "/control.ini");
             std::filesystem::create_symlink(other_place + "/control.ini", file);
         },
         true, ""},
        {"file of another user", [&] { (void)!chown(file.c_str(), 4242, 4242); }, !root,
         "control.ini belongs to another user (uid 4242)"},
        {"folder of another user", [&] { (void)!chown(config.folder.c_str(), 4242, 4242); }, !root,
         "zenara belongs to another user (uid 4242)"},
    };
    for (const Case &c : cases) {
        std::error_code ignored;
        std::filesystem::remove_all(other_place, ignored);
        // Removed and not overwritten: the file may be a link left by an earlier case, and writing
        // would go through it. A new file also has the right owner again after the case that gave
        // it away.
        std::filesystem::remove(file, ignored);
        chmod(config.root.c_str(), 0700);
        chmod(config.folder.c_str(), 0700);
        if (root) (void)!chown(config.folder.c_str(), geteuid(), getegid());
        StoreHash(config, hash);
        // The mode is set outright, so that the umask of the test run does not decide it. The
        // case's own change comes after, or it would be undone here.
        chmod(file.c_str(), 0600);
        c.make();
        ResetScreenSaverPassword();
        testing::internal::CaptureStderr();
        const ScreenSaverProtection protection = ScreenSaverLoadProtection();
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.trusted) {
            EXPECT_EQ(protection, PROTECTION_PASSWORD) << c.name << ": " << said;
            EXPECT_EQ(said, "") << c.name;
            EXPECT_TRUE(CheckScreenSaverPassword("sesame")) << c.name;
            continue;
        }
        // An untrusted place counts as protection that cannot be checked, not as no protection:
        // otherwise loosening a mode would be enough to open the saver.
        EXPECT_EQ(protection, PROTECTION_UNCHECKABLE) << c.name;
        EXPECT_NE(said.find("the password is not used"), std::string::npos) << c.name << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.name << ": " << said;
        // The reason also tells how to end the saver from elsewhere, with this process's own id.
        EXPECT_NE(said.find("kill " + std::to_string(getpid())), std::string::npos) << said;
        EXPECT_FALSE(CheckScreenSaverPassword("sesame")) << c.name;
        // With the option off there is nothing to protect, and nothing said.
        config.Put("control.ini",
                   std::string(kSection) + "PWProtected=0\nPasswordHash=" + hash + "\n");
        // The folder or file is still in the state the case made, so the silence below is due to
        // the option alone.
        ResetScreenSaverPassword();
        testing::internal::CaptureStderr();
        EXPECT_EQ(ScreenSaverLoadProtection(), PROTECTION_NONE) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
    }
    // A new password is never stored where another user may change it.
    std::error_code ignored;
    // As root the last case has given the folder to uid 4242; it is taken back first, so that the
    // refusal below comes from mode 0777 and not from the owner.
    std::filesystem::remove(file, ignored);
    if (root) (void)!chown(config.folder.c_str(), geteuid(), getegid());
    chmod(config.folder.c_str(), 0777);
    std::string why;
    EXPECT_FALSE(SetScreenSaverPassword("fresh", &why));
    EXPECT_NE(why.find("may be written by other users"), std::string::npos) << why;
    // The refusal must come before anything is written: no file, not even an empty one, may be
    // left.
    EXPECT_FALSE(std::filesystem::exists(file));
    chmod(config.folder.c_str(), 0700);
}

TEST_F(PasswordTest, ProtectionKeepsTheProcessOutOfCoreDumps) {
    // The flag belongs to the whole process and may have been cleared by an earlier test, so it is
    // set to 1 before each part that checks it.
    prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    config.Put("control.ini", std::string(kSection) + "PWProtected=0\n");
    ScreenSaverLoadProtection();
    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1) << "nothing to keep without protection";
    config.Put("control.ini", std::string(kSection) + "PWProtected=1\n");
    ASSERT_TRUE(SetScreenSaverPassword("sesame"));
    ScreenSaverLoadProtection();
    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    // A hash that cannot be checked is protection all the same.
    prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    StoreHash(config, "$y$broken");
    // The capture only keeps the message about the broken hash out of the test's output.
    testing::internal::CaptureStderr();
    ScreenSaverLoadProtection();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    // The change-password dialog, where passwords are typed too.
    prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    // Escape closes the dialog with nothing typed, so the flag must be cleared by opening the
    // dialog and not by handling a password.
    SetModalDialogDriver([](HWND dialog) {
        DialogKey(dialog, VK_ESCAPE, 0);
        return true;
    });
    DialogBox(GetProgramInstance(), MAKEINTRESOURCE(IDD_CHANGE_PASSWORD), nullptr,
              DLGCHANGEPASSWORD);
    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    // Put back to 1, since the flag would otherwise stay cleared for the tests that run after this
    // one.
    prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
}

// The change-password dialog, driven through its modal loop.
struct Change {
    // What to type in the three fields of one attempt. It reaches ChangeDriver through g_change,
    // as the driver is handed nothing but the dialog.
    const char *old_password, *fresh, *again;
};
Change g_change;
std::vector<std::string> g_said;  // message boxes' texts
bool g_old_enabled = false;
bool g_filled = false;  // the change dialog has been filled in once

// Serves both kinds of dialog. The change dialog is filled in and confirmed; if that is refused, a
// message box opens, whose text is kept and which is closed with OK. The driver then meets the
// change dialog a second time and leaves with Escape, so a refused attempt ends with result 0
// instead of looping.
bool ChangeDriver(HWND dialog) {
    if (dialog->title == "Change Password" && GetDlgItem(dialog, IDC_NEW_PASSWORD) != nullptr) {
        if (g_filled) {  // already tried: give up
            DialogKey(dialog, VK_ESCAPE, 0);
            return true;
        }
        g_filled = true;
        // Noted before the fields are filled: the old password may be asked for only when one is
        // set.
        g_old_enabled = IsWindowEnabled(GetDlgItem(dialog, IDC_OLD_PASSWORD)) != FALSE;
        SetDlgItemText(dialog, IDC_OLD_PASSWORD, g_change.old_password);
        SetDlgItemText(dialog, IDC_NEW_PASSWORD, g_change.fresh);
        SetDlgItemText(dialog, IDC_AGAIN_PASSWORD, g_change.again);
        DialogClick(dialog, IDOK);
        return true;
    }
    char text[256];
    GetDlgItemText(dialog, 0xFFFF, text, sizeof text);
    g_said.push_back(text);
    DialogClick(dialog, IDOK);
    return true;
}

TEST_F(PasswordTest, ChangePasswordDialogAsksForTheOldOneAndTheNewOneTwice) {
    SetModalDialogDriver(ChangeDriver);
    // The rows depend on their order, as each starts with the password the one before left: none,
    // none, "first", still "first" after the wrong attempt, then "second", which the last row
    // removes with two empty fields.
    struct Case {
        Change typed;
        bool old_asked;
        int result;
        const char *said;       // message box text, or ""
        const char *now_right;  // the password that matches afterwards ("": none set)
    } cases[] = {
        {{"", "first", "frist"}, false, 0, "The passwords you typed do not match.", ""},
        {{"", "first", "first"}, false, 1, "", "first"},
        {{"wrong", "second", "second"}, true, 0, "The password is not correct.", "first"},
        {{"first", "second", "second"}, true, 1, "", "second"},
        {{"second", "", ""}, true, 1, "", ""},  // removed
    };
    for (const Case &c : cases) {
        g_change = c.typed;
        g_said.clear();
        // Cleared for each row; otherwise the driver would take the new dialog for a second try
        // and cancel it at once.
        g_filled = false;
        const int result = DialogBox(GetProgramInstance(), MAKEINTRESOURCE(IDD_CHANGE_PASSWORD),
                                     nullptr, DLGCHANGEPASSWORD);
        EXPECT_EQ(result, c.result) << c.typed.fresh;
        EXPECT_EQ(g_old_enabled, c.old_asked) << c.typed.fresh;
        EXPECT_EQ(g_said, c.said[0] ? std::vector<std::string>{c.said} : std::vector<std::string>{})
            << c.typed.fresh;
        // An empty now_right cannot be tried as a password, so the row checks instead that none is
        // set.
        if (c.now_right[0] != '\0') {
            EXPECT_TRUE(CheckScreenSaverPassword(c.now_right)) << c.now_right;
        } else {
            EXPECT_FALSE(ScreenSaverPasswordSet());
        }
        // The new password must not stand in the file as typed. An empty one would be found at
        // position 0 of any text, so a byte that the file does not hold is looked for instead.
        EXPECT_EQ(config.Get("control.ini").find(c.typed.fresh[0] ? c.typed.fresh : "\x01"),
                  std::string::npos);
    }
}

// A saver window whose procedure is the default one.
LRESULT SaverProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefScreenSaverProc(window, message, wparam, lparam);
}

// Adds a saver window and a fake clock, so waits of many seconds pass at once. The window exists
// before a test writes control.ini; the tests count on the protection being read later, at the
// first key or by ScreenSaverLoadProtection.
struct PromptTest : PasswordTest {
    HWND saver = nullptr;
    void SetUp() override {
        // Runs first because it resets the windows; the saver has to be created after that.
        PasswordTest::SetUp();
        UseFakeClock(1700000000);
        saver = CreateWindow("WindowsScreenSaverClass", "Zenara", WS_POPUP, 0, 0, 800, 600, nullptr,
                             SaverProc);
        PumpMessages();
    }
    void Key() {
        QueueInputMessage(saver, WM_KEYDOWN, 'A', 0);
        PumpMessages();
    }
    // Moves in steps of 100 ms and pumps after each, so that timers fall due one by one as in real
    // time. The time is rounded up to whole steps: 250 would wait 300 ms.
    void Wait(uint32_t ms) {
        for (uint32_t done = 0; done < ms; done += 100) {
            AdvanceFakeClock(100);
            PumpMessages();
        }
    }
    void Type(const char *password) {
        HWND prompt = ScreenSaverPasswordPrompt();
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_NE(prompt, nullptr);
        DialogType(prompt, password);
        DialogKey(prompt, VK_RETURN, 0);
        PumpMessages();
    }
    bool Ended() { return !IsWindow(saver); }
};

TEST_F(PromptTest, AProtectedSaverEndsOnlyAfterTheRightPassword) {
    config.Put("control.ini", std::string(kSection) + "PWProtected=1\n");
    // Storing the password keeps the PWProtected line written just before, so the option stays on.
    ASSERT_TRUE(SetScreenSaverPassword("sesame"));
    Key();
    ASSERT_FALSE(Ended()) << "a key brings up the prompt instead";
    HWND prompt = ScreenSaverPasswordPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->owner, saver);
    QueueInputMessage(saver, WM_MOUSEMOVE, 0, MAKELPARAM(400, 300));
    QueueInputMessage(saver, WM_LBUTTONDOWN, 0, MAKELPARAM(400, 300));
    PumpMessages();
    EXPECT_EQ(ScreenSaverPasswordPrompt(), prompt) << "more input keeps the one prompt";

    // Wrong: the notice, for a wait that doubles with each failure.
    for (uint32_t wait_ms : {2000u, 4000u, 8000u}) {
        // Needs an open prompt: the first comes from the key at the top of the test, the later
        // ones from the key that ends each round.
        Type("sesam");
        EXPECT_FALSE(Ended());
        EXPECT_EQ(ScreenSaverPasswordPrompt(), nullptr);
        HWND notice = ScreenSaverPasswordNotice();
        ASSERT_NE(notice, nullptr);
        char text[80];
        GetDlgItemText(notice, IDC_NOTICE_TEXT, text, sizeof text);
        EXPECT_STREQ(text, "The password is not correct.");
        Key();
        EXPECT_EQ(ScreenSaverPasswordPrompt(), nullptr) << "no prompt during the wait";
        // Checks both sides of the wait. For 2000 ms the notice must still be there at 1800 and be
        // gone at 2100.
        Wait(wait_ms - 200);
        EXPECT_NE(ScreenSaverPasswordNotice(), nullptr) << wait_ms;
        Wait(300);
        EXPECT_EQ(ScreenSaverPasswordNotice(), nullptr) << wait_ms;
        Key();
    }
    // The prompt goes by itself after 30 s without typing; typing keeps it.
    Wait(20000);
    // Typing at 20 s starts the 30 s again. At 40 s the prompt is 20 s past the last key and
    // stays; at 50.6 s it is 30.6 s past it and has gone.
    DialogType(ScreenSaverPasswordPrompt(), "s");
    Wait(20000);
    ASSERT_NE(ScreenSaverPasswordPrompt(), nullptr);
    Wait(10600);
    EXPECT_EQ(ScreenSaverPasswordPrompt(), nullptr);
    EXPECT_FALSE(Ended());
    // Cancel goes back to the map.
    Key();
    DialogKey(ScreenSaverPasswordPrompt(), VK_ESCAPE, 0);
    EXPECT_EQ(ScreenSaverPasswordPrompt(), nullptr);
    EXPECT_FALSE(Ended());

    // After three failures the right password still works at the first try, and the saver's end
    // also posts the quit message.
    Key();
    prompt = ScreenSaverPasswordPrompt();
    DialogType(prompt, "sesame");
    DialogKey(prompt, VK_RETURN, 0);
    PumpMessages();
    EXPECT_TRUE(Ended());
    int code = -1;
    EXPECT_TRUE(QuitPosted(&code));
}

TEST_F(PromptTest, WithoutTheOptionTheSaverEndsOnInput) {
    struct Case {
        const char *lines;
        const char *password;
    } cases[] = {
        {"PWProtected=0\n", "sesame"},  // a password, option off
        {"PWProtected=0\nPasswordHash=$y$broken\n", nullptr},
        {"PWProtected=0\nPasswordHash=\n", nullptr},
    };
    for (const Case &c : cases) {
        ResetScreenSaverPassword();
        // Emptied first, so that a hash from the row before cannot be picked up by HashLine below.
        config.Put("control.ini", "");
        if (c.password) {
            ASSERT_TRUE(SetScreenSaverPassword(c.password));
        }
        // The file is written twice: the library stores a real hash, then the same hash is put
        // back under the row's own lines with the option off. Rows without a password give "" here
        // and keep just their own lines.
        const std::string hash = HashLine(config.Get("control.ini"));
        config.Put("control.ini", std::string(kSection) + c.lines +
                                      (hash.empty() ? "" : "PasswordHash=" + hash + "\n"));
        ResetUser();  // a fresh saver, and the last one's quit message gone
        saver = CreateWindow("WindowsScreenSaverClass", "Zenara", WS_POPUP, 0, 0, 800, 600, nullptr,
                             SaverProc);
        testing::internal::CaptureStderr();
        Key();
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(Ended()) << c.lines;
        EXPECT_EQ(ScreenSaverPasswordPrompt(), nullptr);
    }
}

TEST_F(PromptTest, EachSchemeThatLibcryptChecksEndsTheSaverWithItsPassword) {
    for (const char *prefix : {"$6$", "$1$", "$2b$", "$5$", "$gy$"}) {
        const std::string hash = LibcryptHash(prefix, "open");
        if (hash.empty()) continue;
        // Each round has one wrong attempt and then waits 2100 ms, which is enough only if the
        // count of failures starts afresh; a second failure in a row would mean 4 s.
        ResetScreenSaverPassword();
        ResetUser();
        StoreHash(config, hash);
        saver = CreateWindow("WindowsScreenSaverClass", "Zenara", WS_POPUP, 0, 0, 800, 600, nullptr,
                             SaverProc);
        Key();
        ASSERT_FALSE(Ended()) << hash;
        // Wrong by the case of one letter, so the scheme is seen to refuse at the prompt before it
        // accepts.
        Type("opeN");
        EXPECT_FALSE(Ended()) << hash;
        Wait(2100);
        Key();
        Type("open");
        EXPECT_TRUE(Ended()) << hash;
    }
}

TEST_F(PromptTest, APasswordThatCannotBeCheckedLeavesASaverThatNoKeyEnds) {
    ASSERT_TRUE(SetScreenSaverPassword("right"));
    const std::string good = HashLine(config.Get("control.ini"));
    // Joins both kinds of lock: the option on with no hash, and the option on with each hash that
    // cannot be checked. The saver must treat them alike.
    std::vector<std::string> stored(std::begin(kNoHashLines), std::end(kNoHashLines));
    for (const std::string &hash : UncheckableHashes(good))
        stored.push_back("PWProtected=1\nPasswordHash=" + hash + "\n");
    for (const std::string &line : stored) {
        ResetScreenSaverPassword();
        ResetUser();
        config.Put("control.ini", kSection + line);
        saver = CreateWindow("WindowsScreenSaverClass", "Zenara", WS_POPUP, 0, 0, 800, 600, nullptr,
                             SaverProc);
        testing::internal::CaptureStderr();
        // The first key makes the saver read its protection, so the reason is printed here and is
        // caught by the capture.
        Key();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("no key ends the protected screen saver; end it from another "
                            "session with SIGTERM (kill " +
                            std::to_string(getpid()) + ")"),
                  std::string::npos)
            << line << ": " << said;
        ASSERT_FALSE(Ended()) << line;
        // The notice in the prompt's place says so, and how it ends.
        HWND notice = ScreenSaverPasswordPrompt();
        // The locked notice is reached through the same call as the password prompt, so its title
        // is what tells the two apart.
        ASSERT_NE(notice, nullptr) << line;
        EXPECT_EQ(notice->title, "Screen Saver Locked") << line;
        char text[256];
        GetDlgItemText(notice, IDC_UNCHECKABLE_TEXT, text, sizeof text);
        EXPECT_STREQ(text, "The stored password cannot be checked.");
        GetDlgItemText(notice, IDC_UNCHECKABLE_WAY_OUT, text, sizeof text);
        EXPECT_EQ(std::string(text),
                  "End it from another session: kill " + std::to_string(getpid()));
        // Clicks on the saver, Return sent to the notice and keys to the saver, three rounds of
        // each: neither the kind of input nor its repetition may end the saver.
        for (int i = 0; i < 3; ++i) {
            QueueInputMessage(saver, WM_LBUTTONDOWN, 0, MAKELPARAM(400, 300));
            QueueInputMessage(notice, WM_KEYDOWN, VK_RETURN, 0);
            Key();
        }
        DialogKey(notice, VK_RETURN, 0);
        DialogKey(notice, VK_ESCAPE, 0);
        PumpMessages();
        EXPECT_FALSE(Ended()) << line;
        // It goes after a while, and comes back at the next input.
        Wait(31000);
        EXPECT_EQ(ScreenSaverPasswordPrompt(), nullptr) << line;
        Key();
        EXPECT_NE(ScreenSaverPasswordPrompt(), nullptr) << line;
        EXPECT_FALSE(Ended()) << line;
    }
}

TEST_F(PromptTest, TheProtectionIsReadOnceAsTheSaverStarts) {
    config.Put("control.ini", std::string(kSection) + "PWProtected=1\n");
    ASSERT_TRUE(SetScreenSaverPassword("sesame"));
    // Fixes the protection now. Both later changes to the file, first the option switched off and
    // then another hash, must leave this saver as it is.
    ScreenSaverLoadProtection();
    // Whatever the file says afterwards changes nothing of this saver.
    config.Put("control.ini", std::string(kSection) + "PWProtected=0\n");
    Key();
    ASSERT_FALSE(Ended()) << "the option, as it was at the start";
    ASSERT_NE(ScreenSaverPasswordPrompt(), nullptr);
    StoreHash(config, LibcryptHash("$y$", "planted"));
    // The password of the new hash counts as a wrong one, so the usual first wait of 2 s has to
    // pass before the next prompt.
    Type("planted");
    EXPECT_FALSE(Ended()) << "the hash, as it was at the start";
    Wait(2100);
    Key();
    Type("sesame");
    EXPECT_TRUE(Ended());
}

TEST_F(PromptTest, MemoryThatRunsOutDuringTheCheckIsARefusedAttempt) {
    config.Put("control.ini", std::string(kSection) + "PWProtected=1\n");
    ASSERT_TRUE(SetScreenSaverPassword("sesame"));
    ScreenSaverLoadProtection();
    Key();
    // Makes the next hash calculation fail as if memory had run out. The right password is typed
    // on purpose: with nothing compared, the answer must still be a refusal, with its own notice.
    ScreenSaverFailNextHashes(1);
    Type("sesame");
    ASSERT_FALSE(Ended()) << "not even the right password ends it without the check";
    HWND notice = ScreenSaverPasswordNotice();
    ASSERT_NE(notice, nullptr);
    char text[256];
    GetDlgItemText(notice, IDC_NOTICE_TEXT, text, sizeof text);
    EXPECT_STREQ(text, "There was not enough memory to check the password.");
    Wait(2100);  // the first wait: not counted as a wrong password
    EXPECT_EQ(ScreenSaverPasswordNotice(), nullptr);
    Key();
    // Only one failure was asked for, so the same password is now checked and accepted.
    Type("sesame");
    EXPECT_TRUE(Ended());
}

// Keys as a presenter gives them to the window that has the keyboard: a
// virtual key, then the UTF-16 units of the character typed, if any.
void PresenterKey(HWND target, UINT key, const std::u16string &typed = u"") {
    QueueInputMessage(target, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    // A character outside the first 65536 arrives as two WM_CHAR messages, one for each half, and
    // the edit field has to join them.
    for (char16_t unit : typed) QueueInputMessage(target, WM_CHAR, static_cast<WPARAM>(unit), 0);
    QueueInputMessage(target, WM_KEYUP, static_cast<WPARAM>(key), 0);
    PumpMessages();
}

uint32_t PixelAt(cairo_surface_t *surface, int x, int y) {
    cairo_surface_flush(surface);
    // The stride is in bytes, so the row is found on the byte pointer before it is read as 32-bit
    // pixels; the top byte is not part of the colour.
    const auto *row = cairo_image_surface_get_data(surface) +
                      static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t *>(row)[x] & 0xFFFFFF;
}

TEST_F(PromptTest, ThePromptIsDrawnInsideTheSaverAndTakesTheKeysItIsGiven) {
    config.Put("control.ini", std::string(kSection) + "PWProtected=1\n");
    ASSERT_TRUE(SetScreenSaverPassword("S\xc3\xa9same \xf0\x9f\x98\x80"));  // "Sésame 😀"
    Key();
    HWND prompt = ScreenSaverPasswordPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->style & WS_CHILD) << "no window of its own";
    EXPECT_FALSE(prompt->style & WS_POPUP);
    EXPECT_EQ(prompt->owner, saver);
    PumpMessages();  // painted: its face, and a white frame over the map
    // The corner pixel belongs to the white frame, while a point three pixels in and halfway down
    // lies past it on the grey face.
    EXPECT_EQ(PixelAt(prompt->surface, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(prompt->surface, 3, prompt->height / 2), 0xC0C0C0u);

    // Typed as the presenter gives it: "Sésame 😀x", Back twice (the x,
    // then the whole face, two units), Return: a wrong password.
    const std::u16string typed = u"S\u00e9same \U0001F600x";
    for (size_t i = 0; i < typed.size(); ++i) {
        const char16_t unit = typed[i];
        // Letters a to z get the virtual key of their capital, so 'a' (0x61) is sent as key 0x41;
        // the rest are sent with 0xFF, as their text alone matters here.
        const UINT key = unit >= u'a' && unit <= u'z' ? unit - u'a' + 'A' : 0xFF;
        // Units from 0xD800 to 0xDBFF are first halves. U+1F600 is 0xD83D 0xDE00: both go out with
        // one key, and the loop then steps over the second.
        const bool pair = unit >= 0xD800 && unit < 0xDC00;  // both halves with one key
        PresenterKey(prompt, key, typed.substr(i, pair ? 2 : 1));
        if (pair) ++i;
    }
    char text[64];
    GetDlgItemText(prompt, IDC_PROMPT_PASSWORD, text, sizeof text);
    EXPECT_STREQ(text, "S\xc3\xa9same \xf0\x9f\x98\x80x");
    PresenterKey(prompt, VK_BACK);
    PresenterKey(prompt, VK_BACK);
    GetDlgItemText(prompt, IDC_PROMPT_PASSWORD, text, sizeof text);
    // The second Back has taken both halves of the face and nothing more: the space before it is
    // still there.
    EXPECT_STREQ(text, "S\xc3\xa9same ");
    PresenterKey(prompt, VK_RETURN);
    EXPECT_FALSE(Ended());
    EXPECT_NE(ScreenSaverPasswordNotice(), nullptr);
    Wait(2100);
    Key();
    prompt = ScreenSaverPasswordPrompt();
    ASSERT_NE(prompt, nullptr);
    // The whole password is typed but not confirmed, so the Escape that follows has something to
    // clear.
    PresenterKey(prompt, 0xFF, u"S\u00e9same \U0001F600");
    // Escape, then the prompt again: nothing kept of what was typed.
    PresenterKey(prompt, VK_ESCAPE);
    EXPECT_EQ(ScreenSaverPasswordPrompt(), nullptr);
    EXPECT_FALSE(Ended());
    Key();
    prompt = ScreenSaverPasswordPrompt();
    ASSERT_NE(prompt, nullptr);
    GetDlgItemText(prompt, IDC_PROMPT_PASSWORD, text, sizeof text);
    // Empty text shows that the cancelled entry was not carried over to the new prompt.
    EXPECT_STREQ(text, "");
    PresenterKey(prompt, 0xFF, u"S\u00e9same \U0001F600");
    PresenterKey(prompt, VK_RETURN);
    EXPECT_TRUE(Ended());
}

}  // namespace

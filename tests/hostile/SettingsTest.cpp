// Settings a careless operator or another local user may write: server.conf, the files it names and the
// server given on the command line. Each case names what the recorder once did with it.
#include "app/start/Options.h"

#include "support/SimRun.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr auto owner_only = fs::perms::owner_read | fs::perms::owner_write;

// A data folder with a server.conf of the given text, owner-only as it must be.
struct ConfRoot {
    TempRoot root;

    explicit ConfRoot(const std::string& conf) {
        root.write_bytes("zerbanto/server.conf", conf);
        fs::permissions(root.zerbanto() / "server.conf", owner_only);
    }
    [[nodiscard]] OptionsResult start(std::vector<std::string> args = {}) const {
        args.insert(args.begin(), {"--root", root.path().string()});
        return parse_options(args, Program::Simulator);
    }
    [[nodiscard]] fs::path file(const std::string& relative, fs::perms perms) const {
        root.write_bytes(relative, "contents\n");
        fs::permissions(root.path() / relative, perms);
        return root.path() / relative;
    }
};

} // namespace

// known_hosts and ca_file decide which server is trusted, private_key is the store's key: each was used
// whoever could write it (and the key whoever could read it). Now each must be its user's or root's, closed to
// writing by others, the key to reading too, and not reachable through a folder others may write; else the
// start is refused naming the file.
TEST(HostileSettings, TrustAndKeyFilesOthersMayChangeOrReadStopTheStart) {
    struct Case {
        const char* name;
        const char* key;
        fs::perms perms;
        bool refused;
    };
    const auto readable = owner_only | fs::perms::group_read | fs::perms::others_read;
    const std::vector<Case> cases{
        {"known_hosts readable by all", "known_hosts", readable, false},
        {"known_hosts writable by the group", "known_hosts", readable | fs::perms::group_write, true},
        {"ca_file writable by others", "ca_file", readable | fs::perms::others_write, true},
        {"key for its owner only", "private_key", owner_only, false},
        {"key readable by the group", "private_key", owner_only | fs::perms::group_read, true},
        {"key readable by others", "private_key", owner_only | fs::perms::others_read, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfRoot conf("");
        const fs::path file = conf.file("keys/" + std::string(c.key), c.perms);
        conf.root.write_bytes("zerbanto/server.conf",
                              "server = sftp://head.example\n" + std::string(c.key) + " = " + file.string() + "\n");
        const auto r = conf.start();
        ASSERT_EQ(r.error, "");
        if (c.refused) {
            EXPECT_NE(r.refusal.find(file.string()), std::string::npos) << r.refusal;
        } else {
            EXPECT_EQ(r.refusal, "");
        }
    }

    // Not a file at all, and a file in a folder everyone may write (without the sticky bit).
    ConfRoot fifo("known_hosts = hosts\n");
    ASSERT_EQ(::mkfifo((fifo.root.zerbanto() / "hosts").c_str(), 0644), 0);
    EXPECT_NE(fifo.start().refusal.find("普通のファイルではありません"), std::string::npos);
    ConfRoot open_folder("");
    const fs::path hosts = open_folder.file("shared/known_hosts", owner_only);
    fs::permissions(hosts.parent_path(), fs::perms::all);
    open_folder.root.write_bytes("zerbanto/server.conf", "known_hosts = " + hosts.string() + "\n");
    const auto in_open_folder = open_folder.start().refusal;
    EXPECT_NE(in_open_folder.find(hosts.parent_path().string() + " は、ほかのユーザーも"), std::string::npos)
        << in_open_folder;
}

// Files of another user: a known_hosts that user may rewrite at will.
TEST(HostileSettings, ATrustFileOfAnotherUserStopsTheStart) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user takes root";
    }
    ConfRoot conf("");
    const fs::path hosts = conf.file("known_hosts", owner_only);
    conf.root.write_bytes("zerbanto/server.conf", "known_hosts = " + hosts.string() + "\n");
    ASSERT_EQ(conf.start().refusal, "");                // root's own file
    ASSERT_EQ(::chown(hosts.c_str(), 65534, 65534), 0); // nobody's
    const auto refused = conf.start().refusal;
    EXPECT_NE(refused.find(hosts.string() + " の持ち主"), std::string::npos) << refused;
}

// "--server localhost" once sent server.conf's user and password in the clear to a server the file had named
// as ftps://; a plain server beside ca_file, known_hosts or private_key ignored them; a second "server =" line
// won silently. Credentials from the file go over plain FTP only to a plain server the file names itself.
TEST(HostileSettings, PlainFtpNeverCarriesWhatServerConfWantsEncrypted) {
    struct Case {
        const char* name;
        std::string conf;
        std::vector<std::string> args;
        const char* refusal; // the words the refusal holds; empty when the start goes on
    };
    const std::vector<Case> cases{
        {"plain server replacing the file's FTPS",
         "server = ftps://head.example\n",
         {"--server", "localhost"},
         "1 行目の server"},
        {"plain server and the file's login",
         "user = store04\npassword = s3cret\n",
         {"--server", "localhost"},
         "1 行目の user"},
        {"plain debug server and the file's login",
         "server = sftp://head.example\npassword = s3cret\n",
         {"--debug-server", "vendor.example"},
         "2 行目の password"},
        {"the file's plain server and its login", "server = head.example\nuser = store04\npassword = s3cret\n", {}, ""},
        {"another encrypted server",
         "server = sftp://head.example\nuser = store04\n",
         {"--server", "ftps://other.example"},
         ""},
        {"stand-alone on the command line", "server = ftps://head.example\n", {"--server", "StandAlone"}, ""},
        {"CA file beside a plain server",
         "server = head.example\n\nca_file = /etc/ssl/certs/ca-certificates.crt\n",
         {},
         "3 行目の ca_file"},
        {"a second server line", "server = ftps://head.example\nserver = head.example\n", {}, "2 行目"},
        {"a password given twice", "password = a\n# again\npassword = b\n", {}, "3 行目"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = ConfRoot(c.conf).start(c.args);
        ASSERT_EQ(r.error, "");
        if (*c.refusal == '\0') {
            EXPECT_EQ(r.refusal, "");
        } else {
            EXPECT_NE(r.refusal.find(c.refusal), std::string::npos) << r.refusal;
        }
    }
    const auto stand_alone = ConfRoot("server = ftps://head.example\n").start({"--server", "StandAlone"});
    EXPECT_FALSE(stand_alone.options.server);

    // The program itself refuses to start, and says why.
    const ConfRoot downgraded("server = ftps://head.example\nuser = store04\n");
    const UnrecordedRuns refusal_names_a_temporary_folder;
    const SimRun run = run_sim(downgraded.root.path(), "start\n", {"--server", "127.0.0.1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.stderr_text.find("暗号化しない FTP"), std::string::npos) << run.stderr_text;
}

// A password outside code page 932 became "?" in the script and the login failed as a wrong password; a NUL cut
// it short. Such a login stops the start, naming its line; a Japanese password code page 932 holds goes on.
TEST(HostileSettings, ALoginThatCannotBeSentStopsTheStartNamingItsLine) {
    for (const std::string& password :
         std::vector<std::string>{"€uro", "über", "pass😀", std::string("ab\0cd", 5), "a?b€"}) {
        SCOPED_TRACE(password);
        const auto r = ConfRoot("server = sftp://head.example\nuser = store04\npassword = " + password + "\n").start();
        EXPECT_NE(r.refusal.find("3 行目"), std::string::npos) << r.refusal;
    }
    EXPECT_NE(ConfRoot("user = müller\n").start().refusal.find("1 行目"), std::string::npos);
    const auto japanese = ConfRoot("server = sftp://head.example\npassword = パスワード?～\n").start();
    EXPECT_EQ(japanese.refusal, "");
    EXPECT_EQ(japanese.options.login.password, "パスワード?～");
}

// "user:password@host" was taken for a server and the password shown in lbl_type, ftplog.txt and the script;
// "ftps://localhost#.example.com:2990" connected to port 21; "sftp:127.0.0.1" and a line end failed at every
// transfer. Now the start is refused, and a setting that may hold a password is never repeated.
TEST(HostileSettings, AServerSettingBesidesHostAndPortStopsTheStartWithoutShowingIt) {
    for (const char* setting : {"upload:Secr3tPW@127.0.0.1", "ftps://upload:Secr3tPW@head.example"}) {
        SCOPED_TRACE(setting);
        const auto given = parse_options({"--server", setting}, Program::Simulator);
        EXPECT_NE(given.error, "");
        EXPECT_EQ(given.error.find("Secr3tPW"), std::string::npos) << given.error;
        const auto in_file = ConfRoot(std::string("server = ") + setting + "\n").start();
        EXPECT_NE(in_file.refusal.find("1 行目の server"), std::string::npos) << in_file.refusal;
        EXPECT_EQ(in_file.refusal.find("Secr3tPW"), std::string::npos) << in_file.refusal;
    }
    for (const char* setting : {"ftps://localhost#.example.com:2990", "sftp:127.0.0.1", "head.example\r"}) {
        EXPECT_NE(parse_options({"--server", setting}, Program::Simulator).error, "") << setting;
        EXPECT_NE(parse_options({"--debug-server", setting}, Program::Simulator).error, "") << setting;
    }
}
